#pragma once

#include "Engine/Shader/Shader.h"
#include "Scripting/Binding/LiveObject.h"
#include "src/FileSystem.h"

#include <memory>
#include <string>
#include <unordered_map>

struct nreQuad;

namespace ZAV {

// The registry of the game's shaders, filled from "ShadersConfig.json" in the shaders folder:
// one CShader per listed folder, known by the folder's last name in lower case. It names the
// platform's default shader ("default") and can be reloaded while the game runs.
class CShaderManager : public Lua::CLiveObject {
public:
    static constexpr const char* kConfigFile = "ShadersConfig.json";
    static constexpr const char* kDefaultShaderName = "default";

    // shadersFolder: the engine's shaders folder ("assets/Shaders/").
    explicit CShaderManager(FS::Path shadersFolder);
    ~CShaderManager();
    CShaderManager(const CShaderManager&) = delete;
    CShaderManager& operator=(const CShaderManager&) = delete;

    // Creates every listed shader not yet known, then makes "default" the platform's default.
    // A configuration without "shaders_folder_paths", or a "shader.json" without "uniforms",
    // throws the property tree's error to the caller.
    void Load();
    void Reload();
    // Frees every shader, then clears the shader of every quad registered with the platform.
    void Clear();

    bool HasShader(const std::string& name) const;
    // Null, after an error line, when no shader has that name.
    CShader* GetShader(const std::string& name);
    void SetDefaultShader(const std::string& name);
    size_t GetShaderCount() const { return shaders_.size(); }

    // What every object that draws with a shader does with its quad: the shader of that name (an
    // empty name: none), and the quad registered with the platform while it has one, so that a
    // reload can take the freed shader away from it.
    void SetQuadShader(nreQuad& quad, const std::string& name);

private:
    FS::Path shadersFolder_;
    std::unordered_map<std::string, std::unique_ptr<CShader>> shaders_;
};

} // namespace ZAV
