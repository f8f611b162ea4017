/*
 * Provides a headless instance that records quads, clippings and lines, and hands out fake texture
 * handles with sizes set by the test. CQuadRecordingPlatform installs a factory that builds one
 * over a folder, which is passed through a file-local global set before NRE_Create. It releases
 * its reference and restores the previous factory on destruction.
 */
#include "support/QuadRecordingNRE.h"

#include "Strings/StringUtils.h"
#include "core/NRE_Instance.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::Test {

namespace {

std::wstring g_programFolder;

std::unique_ptr<NRE_ImplCommon> MakeRecording()
{
    return std::make_unique<CQuadRecordingNRE>(g_programFolder);
}

// Handles are never dereferenced; they only have to differ from null and from each other.
constexpr uintptr_t kHandleStride = 16;

} // namespace

nreTexture CQuadRecordingNRE::AddTexture(int surfaceWidth, int surfaceHeight, int imageWidth, int imageHeight)
{
    // The handle is the table size plus one, times the stride: the first is 16 and the second is
    // 32. Entries are never removed, so every handle is new.
    const auto tex = reinterpret_cast<nreTexture>((textures_.size() + 1) * kHandleStride);
    textures_[tex] = {surfaceWidth, surfaceHeight, imageWidth, imageHeight};
    return tex;
}

int CQuadRecordingNRE::Texture_GetWidth(nreTexture tex, bool imageSize)
{
    const auto found = textures_.find(tex);
    // An unknown handle, null included, measures 0.
    if (found == textures_.end())
        return 0;
    return imageSize ? found->second.imageWidth : found->second.surfaceWidth;
}

int CQuadRecordingNRE::Texture_GetHeight(nreTexture tex, bool imageSize)
{
    const auto found = textures_.find(tex);
    if (found == textures_.end())
        return 0;
    return imageSize ? found->second.imageHeight : found->second.surfaceHeight;
}

void CQuadRecordingNRE::Shader_ResetRegisteredQuads()
{
    // Every registered quad loses its shader, and the register then starts empty.
    for (nreQuad* quad : registeredQuads)
        quad->shader = nullptr;
    registeredQuads.clear();
}

CQuadRecordingPlatform::CQuadRecordingPlatform(const boost::filesystem::path& programFolder)
{
    std::string folder = programFolder.generic_string();
    // Ensures a trailing slash: "/tmp/game" becomes "/tmp/game/".
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    g_programFolder = ToWideString(folder);
    previous_ = NRE_SetImplFactory(&MakeRecording);
    instance_ = static_cast<CQuadRecordingNRE*>(NRE_Create());
}

CQuadRecordingPlatform::~CQuadRecordingPlatform()
{
    // Releases the reference while this factory is still installed, then restores the previous
    // one.
    instance_->System_Release();
    NRE_SetImplFactory(previous_);
}

} // namespace ZAV::Test
