/*
 * Passes the platform's drawing, texture, target and shader calls to one of three parts. The batch
 * gathers primitives and holds the current and default shaders. The shader module owns content
 * programs. The GL renderer owns the device, scenes, targets, clipping and the texture table.
 * Window states are read from the host's RendererState on each call that needs them, so Screen,
 * Gfx_Init and OnSamplerStateChanged see the mode as it is then. Freeing a shader is ordered
 * against the batch so that nothing queued or current is left drawing with a program that is gone.
 */
#include "core/Linux/Gfx/nreGLRenderer.h"

#include "core/Linux/Gfx/GfxScreenshot.h"
#include "core/Linux/Gfx/GfxTextureFile.h"
#include "core/nreMath.h"
#include "Strings/StringUtils.h"

#include <boost/filesystem/operations.hpp>

#include <cmath>

namespace {

// The aspect quotient keeps three decimals, truncated: a 1280x720 virtual screen on a 1280x1024
// display gives 1.7778 / 1.25 = 1.4222, stored as 1.422.
constexpr float AspectPrecision = 1000.0f;

} // namespace

// batch_ and shaders_ are declared before renderer_, so both exist when the renderer is built with
// references to them.
nreGLRenderer::nreGLRenderer(InreRendererHost& host)
    : host_(host), shaders_(host.Resources()), renderer_(*this, batch_, host.TextureLock())
{
    // Content shaders reach the device through the shader module from here on.
    renderer_.Device().SetShaderBinder(&shaders_);
}

// Members go in reverse declaration order: the renderer first, then the shader module and the
// batch it used.
nreGLRenderer::~nreGLRenderer() = default;

std::unique_ptr<InreRenderer> nreGLRenderer::Create(InreRendererHost& host)
{
    return std::make_unique<nreGLRenderer>(host);
}

GfxScreen nreGLRenderer::Screen()
{
    const nreRendererState state = host_.RendererState();
    GfxScreen s;
    s.windowed = state.windowed;
    s.windowWidth = state.windowWidth;
    s.windowHeight = state.windowHeight;
    s.displayWidth = state.displayWidth;
    s.displayHeight = state.displayHeight;
    s.virtualWidth = state.virtualWidth;
    s.virtualHeight = state.virtualHeight;
    s.aspectRatioCorrection = state.aspectRatioCorrection;
    s.aspectRatioDiffers = state.aspectRatioDiffers;
    // The quotient compares the virtual width-to-height ratio with the display's; it feeds only
    // the letterboxing.
    const float virtualAspect = float(s.virtualWidth) / float(s.virtualHeight);
    const float displayAspect = float(s.displayWidth) / float(s.displayHeight);
    s.aspectQuotient = std::trunc(virtualAspect / displayAspect * AspectPrecision) / AspectPrecision;
    // The virtual-to-pixel factors follow the mode: the window's when windowed, the display's in
    // full screen.
    s.scaleX = s.windowed ? state.scales.virtualToWindowX : state.scales.virtualToDisplayX;
    s.scaleY = s.windowed ? state.scales.virtualToWindowY : state.scales.virtualToDisplayY;
    return s;
}

void nreGLRenderer::Present()
{
    host_.PresentFrame();
}

bool nreGLRenderer::Gfx_Init()
{
    const nreRendererState state = host_.RendererState();
    // The device starts with the texture filter and address mode the host holds now.
    const bool ok = renderer_.Init(state.textureFilter, state.textureAddressMode);
    if (ok) {
        shaders_.OnDeviceCreated();
        // A device made anew draws with its built-in program; the shader the batch holds
        // current (or the default one) is made current on it again.
        batch_.ReapplyShader();
    }
    return ok;
}

void nreGLRenderer::Gfx_Done()
{
    // The shader module hears of the device's end before the renderer takes the device down.
    shaders_.OnDeviceDestroyed();
    renderer_.Done();
}

void nreGLRenderer::OnWindowModeChanged()
{
    renderer_.OnBackBufferChanged();
}

void nreGLRenderer::OnSamplerStateChanged()
{
    const nreRendererState state = host_.RendererState();
    renderer_.SetTextureFilter(state.textureFilter);
    renderer_.SetTextureAddressMode(state.textureAddressMode);
}

void nreGLRenderer::System_SaveScreenshot(const std::wstring& fileName)
{
    std::string path = ZAV::WideToUtf8(fileName);
    if (path.empty()) {
        // With no name given, the first free name is chosen; a candidate counts as taken when the
        // file exists or a screenshot still pending already claims it, so two shots in quick
        // succession get different names.
        path = GfxFirstFreeScreenshotPath(
            [this](const std::string& name) {
                return ZAV::WideToUtf8(host_.Resources().Resource_MakePath(ZAV::ToWideString(name)));
            },
            [this](const std::string& candidate) {
                // With an error code, a failed existence check answers false instead of throwing.
                boost::system::error_code error;
                return boost::filesystem::exists(candidate, error) || renderer_.IsScreenshotPending(candidate);
            });
    }
    renderer_.SaveScreenshot(path);
}

bool nreGLRenderer::Gfx_BeginScene(nreRenderTarget* target)
{
    return renderer_.BeginScene(target);
}

void nreGLRenderer::Gfx_EndScene()
{
    renderer_.EndScene();
}

void nreGLRenderer::Gfx_Clear(uint32_t color, const nreQuad* background)
{
    // The outline setting is read again on every Clear and RenderQuad, so a change by the host
    // applies from the next quad on.
    batch_.SetRecordOutlines(host_.DrawsQuadOutlines());
    renderer_.Clear(color, background);
}

void nreGLRenderer::Gfx_RenderQuadOutline(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                          float y4, uint32_t color, int blend)
{
    batch_.RenderQuadOutline(x1, y1, x2, y2, x3, y3, x4, y4, color, blend);
}

void nreGLRenderer::Gfx_RenderRectOutline(float x1, float y1, float x2, float y2, uint32_t color, int blend)
{
    batch_.RenderRectOutline(x1, y1, x2, y2, color, blend);
}

void nreGLRenderer::Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, int blend, float z)
{
    batch_.RenderLine(x1, y1, x2, y2, color, blend, z);
}

void nreGLRenderer::Gfx_RenderTriangle(const nreTriangle* triangle)
{
    // A null triangle draws nothing; a null quad below does the same.
    if (triangle)
        batch_.RenderTriangle(*triangle);
}

void nreGLRenderer::Gfx_RenderQuad(const nreQuad* quad)
{
    if (!quad)
        return;
    batch_.SetRecordOutlines(host_.DrawsQuadOutlines());
    batch_.RenderQuad(*quad);
}

nreVertex* nreGLRenderer::Gfx_StartBatch(int primType, nreTexture tex, int blend, int* maxPrim)
{
    return batch_.StartBatch(primType, tex, blend, maxPrim);
}

void nreGLRenderer::Gfx_FinishBatch(int primCount)
{
    batch_.FinishBatch(primCount);
}

void nreGLRenderer::Gfx_SetClipping(int x, int y, int w, int h, bool skipLetterbox)
{
    renderer_.SetClipping(x, y, w, h, skipLetterbox);
}

void nreGLRenderer::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale)
{
    renderer_.SetTransform(x, y, dx, dy, rot, hscale, vscale);
}

nreRect nreGLRenderer::Gfx_GetViewportRect()
{
    const GfxIntRect r = renderer_.ViewportRect();
    // The rectangle goes out as left, top, right, bottom: {80, 0, 1760, 1080} becomes (80, 0,
    // 1840, 1080).
    return nreRect(float(r.x), float(r.y), float(r.x + r.w), float(r.y + r.h));
}

nreRenderTarget* nreGLRenderer::Target_Create(int width, int height)
{
    return renderer_.TargetCreate(width, height);
}

void nreGLRenderer::Target_Free(nreRenderTarget* target)
{
    renderer_.TargetFree(target);
}

nreTexture nreGLRenderer::Target_GetTexture(nreRenderTarget* target)
{
    return renderer_.TargetGetTexture(target);
}

nreTexture nreGLRenderer::Texture_Create(int width, int height)
{
    return renderer_.Textures().Create(width, height);
}

nreTexture nreGLRenderer::Texture_Load(const std::wstring& path, bool mipmaps)
{
    // The file is read through the host's resources and its texture made in the renderer's table.
    return GfxLoadTextureFile(host_.Resources(), renderer_.Textures(), path, mipmaps);
}

nreTexture nreGLRenderer::Texture_LoadFromMemory(const uint8_t* data, uint64_t size, bool mipmaps)
{
    return renderer_.Textures().LoadFromMemory(data, size, mipmaps);
}

void nreGLRenderer::Texture_Free(nreTexture tex)
{
    renderer_.Textures().Free(tex);
}

int nreGLRenderer::Texture_GetWidth(nreTexture tex, bool imageSize)
{
    return renderer_.Textures().GetWidth(tex, imageSize);
}

int nreGLRenderer::Texture_GetHeight(nreTexture tex, bool imageSize)
{
    return renderer_.Textures().GetHeight(tex, imageSize);
}

uint32_t* nreGLRenderer::Texture_Lock(nreTexture tex, bool readOnly, int left, int top, int width, int height,
                                      int* pitch)
{
    return renderer_.Textures().Lock(tex, readOnly, left, top, width, height, pitch);
}

void nreGLRenderer::Texture_Unlock(nreTexture tex)
{
    renderer_.Textures().Unlock(tex);
}

ZAV::IShaderHandle* nreGLRenderer::Shader_Load(const std::wstring& vertexBase, const std::wstring& pixelBase)
{
    return shaders_.Load(vertexBase, pixelBase);
}

void nreGLRenderer::Shader_Free(ZAV::IShaderHandle* shader)
{
    // A freed handle must not stay current or default while drawing goes on. What was queued
    // draws with the program it was queued under, before that program can go.
    batch_.Flush(false);
    // A freed default would come back whenever the batch fell back to the default shader.
    if (batch_.DefaultShader() == shader)
        batch_.SetDefaultShader(nullptr);
    ZAV::IShaderHandle* const current = batch_.CurrentShader();
    // Whether another shader's program depends on this one, as a pixel-only shader borrowing its
    // vertex stage does.
    const bool programGoes = shaders_.IsInUse(shader);
    // With current P borrowing S's vertex stage, freeing S clears the current shader, frees S,
    // then sets P again below; freeing the current shader itself leaves none current.
    if (current == shader || programGoes)
        batch_.SetShader(nullptr);
    shaders_.Free(shader);
    // A pixel-only shader that borrowed the freed shader's vertex stage stays current, now with
    // the stand-in vertex stage, so its uniforms keep reaching GL.
    if (programGoes && current != shader)
        batch_.SetShader(current);
}

void nreGLRenderer::Shader_SetDefault(ZAV::IShaderHandle* shader)
{
    // The new default is also made current at once, not only when the batch next falls back to it.
    batch_.SetDefaultShader(shader);
    batch_.SetShader(shader);
}

void nreGLRenderer::Shader_SetUniformInt(ZAV::IShaderHandle* shader, const std::string& name, int value,
                                         int second)
{
    shaders_.SetUniformInt(shader, name, value, second);
}

void nreGLRenderer::Shader_SetUniformFloat(ZAV::IShaderHandle* shader, const std::string& name, float value)
{
    shaders_.SetUniformFloat(shader, name, value);
}

void nreGLRenderer::Shader_SetUniformMatrix(ZAV::IShaderHandle* shader, const std::string& name,
                                            const float* matrix)
{
    shaders_.SetUniformMatrix(shader, name, matrix);
}

void nreGLRenderer::Shader_ResetRegisteredQuads()
{
    // Each registered quad loses its shader and the registry empties. The quads themselves stay
    // with the game.
    for (nreQuad* quad : registeredQuads_)
        quad->shader = nullptr;
    registeredQuads_.clear();
}
