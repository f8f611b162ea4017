#pragma once

#include "core/nreQuad.h"
#include "support/HeadlessNRE.h"

#include <boost/filesystem/path.hpp>

#include <map>
#include <set>
#include <vector>

namespace ZAV::Test {

// The headless platform instance with the drawing seam recorded: every quad handed to
// Gfx_RenderQuad is kept in order, textures are made-up handles with the sizes a test gives,
// and the shader's quad register is a set the test can read.
class CQuadRecordingNRE : public CHeadlessNRE {
public:
    using CHeadlessNRE::CHeadlessNRE;

    struct STextureSize {
        int surfaceWidth;
        int surfaceHeight;
        int imageWidth;
        int imageHeight;
    };

    // A handle that only this instance understands; nothing is allocated behind it.
    nreTexture AddTexture(int surfaceWidth, int surfaceHeight, int imageWidth, int imageHeight);
    nreTexture AddTexture(int width, int height) { return AddTexture(width, height, width, height); }

    void Gfx_RenderQuad(const nreQuad* quad) override { quads.push_back(*quad); }
    void Gfx_SetClipping(int x, int y, int w, int h, bool) override { clippings.push_back({x, y, w, h}); }
    void Gfx_ResetClipping(bool) override { clippings.push_back(SClipping::None()); }
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, int blend, float z) override
    {
        lines.push_back({x1, y1, x2, y2, color, blend, z});
    }
    nreTexture Texture_Create(int width, int height) override { return AddTexture(width, height); }
    int Texture_GetWidth(nreTexture tex, bool imageSize) override;
    int Texture_GetHeight(nreTexture tex, bool imageSize) override;
    void Shader_RegisterQuad(nreQuad* quad) override { registeredQuads.insert(quad); }
    void Shader_UnregisterQuad(nreQuad* quad) override { registeredQuads.erase(quad); }
    void Shader_ResetRegisteredQuads() override;

    // A rectangle, or none (clipping switched off).
    struct SClipping {
        int x, y, width, height;
        bool none = false;
        static SClipping None() { return {0, 0, 0, 0, true}; }
        bool operator==(const SClipping&) const = default;
    };
    struct SLine {
        float x1, y1, x2, y2;
        uint32_t color;
        int blend;
        float z;
    };

    std::vector<nreQuad> quads;
    std::vector<SClipping> clippings;
    std::vector<SLine> lines;
    std::set<nreQuad*> registeredQuads;

private:
    std::map<nreTexture, STextureSize> textures_;
};

// While alive, NRE_Create builds CQuadRecordingNRE instances over the given program folder, and
// the object itself holds one reference, so the instance outlives the sprites a test makes.
class CQuadRecordingPlatform {
public:
    explicit CQuadRecordingPlatform(const boost::filesystem::path& programFolder);
    ~CQuadRecordingPlatform();
    CQuadRecordingPlatform(const CQuadRecordingPlatform&) = delete;
    CQuadRecordingPlatform& operator=(const CQuadRecordingPlatform&) = delete;

    CQuadRecordingNRE& Instance() { return *instance_; }

private:
    NRE_ImplFactory previous_;
    CQuadRecordingNRE* instance_;
};

} // namespace ZAV::Test
