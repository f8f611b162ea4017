#pragma once

#include "Scripting/Binding/LiveObject.h"
#include "src/FileSystem.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace ZAV {

class IShaderHandle;

// One shader folder: its "shader.json" declares the uniforms, its "vertex" and "fragment" HLSL
// files are compiled by the platform into the handle this object owns. Scripts hold it through
// the shader manager; a reload destroys it, and a script's later call on it is a script error.
class CShader : public Lua::CLiveObject {
public:
    // Declared uniform types of "shader.json".
    static constexpr int kUnknownType = 0;
    static constexpr int kIntType = 1;
    static constexpr int kFloatType = 2;

    CShader(const std::string& name, const FS::Path& folder);
    ~CShader();
    CShader(const CShader&) = delete;
    CShader& operator=(const CShader&) = delete;

    // Reads the folder's "shader.json". A missing or malformed file is reported and leaves the
    // shader without programs and uniforms; a file without "uniforms" throws the property
    // tree's error.
    void Load(const FS::Path& folder);

    const std::string& GetName() const { return name_; }
    // Report a uniform not declared with the type, then hand the value to the platform anyway.
    void SetUniformFloat(const std::string& name, float value);
    void SetUniformInt(const std::string& name, std::int64_t value);

    IShaderHandle* GetHandle() const { return handle_; }
    const FS::Path& GetVertexPath() const { return vertexPath_; }
    const FS::Path& GetFragmentPath() const { return fragmentPath_; }
    // The declared type; kUnknownType for a name never declared.
    int GetUniformType(const std::string& name) const;

private:
    std::string name_;
    FS::Path vertexPath_;
    FS::Path fragmentPath_;
    IShaderHandle* handle_ = nullptr; // owned: freed through the platform
    std::unordered_map<std::string, int> uniforms_;
};

} // namespace ZAV
