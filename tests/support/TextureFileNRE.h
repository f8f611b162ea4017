#pragma once

#include "support/QuadRecordingNRE.h"

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace ZAV::Test {

// The quad-recording instance whose Texture_Load succeeds for a file that exists on disk (a
// relative path counts from the current folder, as the engine's own reads do): it returns a
// made-up texture of textureFileWidth x textureFileHeight. Loads and frees are recorded.
class CTextureFileNRE : public CQuadRecordingNRE {
public:
    using CQuadRecordingNRE::CQuadRecordingNRE;

    nreTexture Texture_Load(const std::wstring& path, bool mipmaps) override;
    void Texture_Free(nreTexture tex) override { freedTextures.push_back(tex); }

    int textureFileWidth = 256;
    int textureFileHeight = 128;
    // Every path asked for (UTF-8), found or not.
    std::vector<std::string> requestedTextures;
    std::vector<nreTexture> loadedTextures;
    std::vector<nreTexture> freedTextures;
};

// While alive, NRE_Create builds CTextureFileNRE instances over the given program folder, and
// the object itself holds one reference, so the instance outlives the fonts a test makes.
class CTextureFilePlatform {
public:
    explicit CTextureFilePlatform(const boost::filesystem::path& programFolder);
    ~CTextureFilePlatform();
    CTextureFilePlatform(const CTextureFilePlatform&) = delete;
    CTextureFilePlatform& operator=(const CTextureFilePlatform&) = delete;

    CTextureFileNRE& Instance() { return *instance_; }

private:
    NRE_ImplFactory previous_;
    CTextureFileNRE* instance_;
};

} // namespace ZAV::Test
