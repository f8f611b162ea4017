/*
 * Provides a headless instance that records shader operations. Each load creates a new empty
 * handle object that the instance owns; liveShaders tracks these until they are freed, and the
 * destructor deletes any that remain. CShaderRecordingPlatform installs a factory that builds one
 * over a folder, passed through a file-local global set before NRE_Create, and restores the
 * previous factory when it ends.
 */
#include "support/ShaderRecordingNRE.h"

#include "Strings/StringUtils.h"
#include "core/nreQuad.h"

namespace ZAV::Test {

namespace {

// An empty type, since handles only need distinct addresses.
class CRecordedShader : public IShaderHandle {};

std::wstring g_programFolder;

std::unique_ptr<NRE_ImplCommon> MakeRecording()
{
    return std::make_unique<CShaderRecordingNRE>(g_programFolder);
}

} // namespace

CShaderRecordingNRE::~CShaderRecordingNRE()
{
    // Deletes the handles the engine never freed. Freed handles are no longer in liveShaders.
    for (IShaderHandle* shader : liveShaders)
        delete shader;
}

CShaderRecordingNRE* CShaderRecordingNRE::Current()
{
    // The dynamic cast gives null when the current instance is of another kind.
    return dynamic_cast<CShaderRecordingNRE*>(NRE_GetInstance());
}

IShaderHandle* CShaderRecordingNRE::Shader_Load(const std::wstring& vertexBase, const std::wstring& pixelBase)
{
    // Each load gets a fresh object. A freed handle's address may come back from a later load, so
    // entries in loads can repeat an address.
    IShaderHandle* shader = new CRecordedShader;
    liveShaders.insert(shader);
    loads.push_back({vertexBase, pixelBase, shader});
    return shader;
}

void CShaderRecordingNRE::Shader_Free(IShaderHandle* shader)
{
    // Unknown, null or already-freed handles are ignored. A double free therefore appears once in
    // freedShaders and deletes once.
    if (liveShaders.erase(shader) == 0)
        return;
    freedShaders.push_back(shader);
    delete shader;
}

void CShaderRecordingNRE::Shader_SetDefault(IShaderHandle* shader)
{
    defaultShader = shader;
    // Every call counts, including a repeat of the same shader or a null.
    ++defaultCalls;
}

void CShaderRecordingNRE::Shader_SetUniformInt(IShaderHandle* shader, const std::string& name, int value, int)
{
    // Integer and float uniforms share one list, stored as double with isInt to tell them apart.
    // The unnamed fourth argument is not kept.
    uniforms.push_back({shader, name, true, double(value)});
}

void CShaderRecordingNRE::Shader_SetUniformFloat(IShaderHandle* shader, const std::string& name, float value)
{
    uniforms.push_back({shader, name, false, double(value)});
}

void CShaderRecordingNRE::Shader_ResetRegisteredQuads()
{
    for (nreQuad* quad : registeredQuads)
        quad->shader = nullptr;
    registeredQuads.clear();
    ++resets;
    // Snapshot of how many shaders were live at this reset, for tests to compare later.
    liveShadersAtLastReset = liveShaders.size();
}

CShaderRecordingPlatform::CShaderRecordingPlatform(const boost::filesystem::path& programFolder)
{
    std::string folder = programFolder.generic_string();
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    g_programFolder = ToWideString(folder);
    previous_ = NRE_SetImplFactory(&MakeRecording);
    nre_ = static_cast<CShaderRecordingNRE*>(NRE_Create());
}

CShaderRecordingPlatform::~CShaderRecordingPlatform()
{
    // The null check covers the case where NRE_Create returned nothing.
    if (nre_)
        nre_->System_Release();
    NRE_SetImplFactory(previous_);
}

} // namespace ZAV::Test
