#pragma once

#include "core/IShaderHandle.h"
#include "support/HeadlessNRE.h"

#include <boost/filesystem/path.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace ZAV::Test {

// The headless platform instance with the shader operations written down: each Shader_Load
// gives a handle of its own, frees, uniforms, the default shader and the register of quads are
// recorded, so engine code above the platform can be tested without a GL device.
class CShaderRecordingNRE : public CHeadlessNRE {
public:
    struct SLoad {
        std::wstring vertexBase;
        std::wstring pixelBase;
        IShaderHandle* handle;
    };
    struct SUniform {
        IShaderHandle* shader;
        std::string name;
        bool isInt;
        double value;
    };

    using CHeadlessNRE::CHeadlessNRE;
    ~CShaderRecordingNRE() override;

    // The instance NRE_GetInstance has (null when it is not one of these).
    static CShaderRecordingNRE* Current();

    IShaderHandle* Shader_Load(const std::wstring& vertexBase, const std::wstring& pixelBase) override;
    void Shader_Free(IShaderHandle* shader) override;
    void Shader_SetDefault(IShaderHandle* shader) override;
    void Shader_SetUniformInt(IShaderHandle* shader, const std::string& name, int value, int second) override;
    void Shader_SetUniformFloat(IShaderHandle* shader, const std::string& name, float value) override;
    void Shader_RegisterQuad(nreQuad* quad) override { registeredQuads.insert(quad); }
    void Shader_UnregisterQuad(nreQuad* quad) override { registeredQuads.erase(quad); }
    void Shader_ResetRegisteredQuads() override;

    std::vector<SLoad> loads;
    std::set<IShaderHandle*> liveShaders;
    std::vector<IShaderHandle*> freedShaders;
    std::vector<SUniform> uniforms;
    IShaderHandle* defaultShader = nullptr;
    int defaultCalls = 0;
    std::set<nreQuad*> registeredQuads;
    int resets = 0;
    // The live shaders when the register was last reset.
    size_t liveShadersAtLastReset = 0;
};

// While alive, the process's platform instance is a CShaderRecordingNRE over the folder.
class CShaderRecordingPlatform {
public:
    explicit CShaderRecordingPlatform(const boost::filesystem::path& programFolder);
    ~CShaderRecordingPlatform();
    CShaderRecordingPlatform(const CShaderRecordingPlatform&) = delete;
    CShaderRecordingPlatform& operator=(const CShaderRecordingPlatform&) = delete;

    CShaderRecordingNRE& Nre() { return *nre_; }

private:
    NRE_ImplFactory previous_;
    CShaderRecordingNRE* nre_ = nullptr;
};

} // namespace ZAV::Test
