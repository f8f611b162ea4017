// The platform's side of the renderer: its window states read from the host, the device's life
// at the window's, and the operations that take more than the frame's own calls.
#include "core/Linux/Gfx/GfxRenderer.h"

#include "core/Linux/Gfx/GfxScreenshot.h"
#include "core/Linux/Gfx/GfxTextureFile.h"
#include "core/nreMath.h"
#include "Strings/StringUtils.h"

#include <boost/filesystem/operations.hpp>
#include <epoxy/gl.h>

#include <cmath>

namespace {

constexpr float AspectPrecision = 1000.0f;

} // namespace

GfxScreen GfxRenderer::Screen()
{
    const nreRendererState state = host_.RendererState();
    GfxScreen s;
    // Assigning through the nreScreenSizes base copies only the size fields of the state; the rest
    // of GfxScreen is filled below.
    static_cast<nreScreenSizes&>(s) = state;
    const float virtualAspect = float(s.virtualWidth) / float(s.virtualHeight);
    const float displayAspect = float(s.displayWidth) / float(s.displayHeight);
    // The aspect ratio quotient is truncated to three decimals: 1024x768 on a 1280x1024 display
    // gives 1.3333 / 1.25 = 1.0667, stored as 1.066.
    s.aspectQuotient = std::trunc(virtualAspect / displayAspect * AspectPrecision) / AspectPrecision;
    s.scaleX = s.windowed ? state.scales.virtualToWindowX : state.scales.virtualToDisplayX;
    s.scaleY = s.windowed ? state.scales.virtualToWindowY : state.scales.virtualToDisplayY;
    return s;
}

bool GfxRenderer::Gfx_Init()
{
    const nreRendererState state = host_.RendererState();
    const bool ok = Init(state.textureFilter, state.textureAddressMode);
    if (ok) {
        shaders_.OnDeviceCreated();
        // A device made anew draws with its built-in program; the shader the batch holds
        // current (or the default one) is made current on it again.
        batch_.ReapplyShader();
    }
    return ok;
}

void GfxRenderer::Gfx_Done()
{
    // The shader module hears of the device's end before Done destroys it.
    shaders_.OnDeviceDestroyed();
    Done();
}

void GfxRenderer::OnSamplerStateChanged()
{
    const nreRendererState state = host_.RendererState();
    SetTextureFilter(state.textureFilter);
    SetTextureAddressMode(state.textureAddressMode);
}

void GfxRenderer::System_SaveScreenshot(const std::wstring& fileName)
{
    std::string path = ZAV::WideToUtf8(fileName);
    if (path.empty()) {
        // An empty name takes the first shot_NNN.png under the resource path that neither exists
        // on disk nor is already queued, so two saves before one present get different files.
        path = GfxFirstFreeScreenshotPath(
            [this](const std::string& name) {
                return ZAV::WideToUtf8(host_.Resources().Resource_MakePath(ZAV::ToWideString(name)));
            },
            [this](const std::string& candidate) {
                boost::system::error_code error;
                // The error_code overload does not throw; a check that fails counts as no file
                // there.
                return boost::filesystem::exists(candidate, error) || IsScreenshotPending(candidate);
            });
    }
    SaveScreenshot(path);
}

void GfxRenderer::Gfx_Clear(uint32_t color, const nreQuad* background)
{
    batch_.SetRecordOutlines(host_.DrawsQuadOutlines());
    Clear(color, background);
}

void GfxRenderer::Gfx_RenderTriangle(const nreTriangle* triangle)
{
    if (triangle)
        batch_.RenderTriangle(*triangle);
}

void GfxRenderer::Gfx_RenderQuad(const nreQuad* quad)
{
    if (!quad)
        return;
    batch_.SetRecordOutlines(host_.DrawsQuadOutlines());
    batch_.RenderQuad(*quad);
}

nreRect GfxRenderer::Gfx_GetViewportRect()
{
    const GfxIntRect r = ViewportRect();
    // From x, y, width, height to left, top, right, bottom: {80, 0, 640, 480} becomes (80, 0, 720,
    // 480).
    return nreRect(float(r.x), float(r.y), float(r.x + r.w), float(r.y + r.h));
}

nreTexture GfxRenderer::Texture_Load(const std::wstring& path, bool mipmaps)
{
    return GfxLoadTextureFile(host_.Resources(), textures_, path, mipmaps);
}

void GfxRenderer::Texture_UploadAhead(nreTexture tex)
{
    if (!HasDevice() || !textures_.IsLive(tex))
        return;
    // The binding is read from GL and bound again after Upload, whatever texture Upload leaves
    // bound.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    textures_.Upload(tex);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}
