/*
 * Passes each drawing, screenshot, target, texture and shader call straight to renderer_ and
 * returns its answer unchanged, with no checks or state of its own. Because renderer_ is never
 * null, these calls are made even before System_Initiate and after System_ShutdownForGood. What
 * happens then is up to nreMissingRenderer or nreNullRenderer. Default arguments live on the
 * declarations only.
 */
#include "core/Linux/NRE_Impl.h"

#include "core/nreMath.h"

void NRE_Impl::System_SaveScreenshot(const std::wstring& fileName)
{
    // The file name goes on as given; writing the image is the renderer's job.
    renderer_->System_SaveScreenshot(fileName);
}

void NRE_Impl::System_InitWorkerThread()
{
    renderer_->System_InitWorkerThread();
}

bool NRE_Impl::Gfx_BeginScene(nreRenderTarget* target)
{
    // A null target comes from the declaration's default; the renderer's success value is returned
    // as is.
    return renderer_->Gfx_BeginScene(target);
}

void NRE_Impl::Gfx_EndScene()
{
    renderer_->Gfx_EndScene();
}

void NRE_Impl::Gfx_Clear(uint32_t color, const nreQuad* background)
{
    renderer_->Gfx_Clear(color, background);
}

void NRE_Impl::Gfx_RenderQuadOutline(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                     float y4, uint32_t color, int blend)
{
    renderer_->Gfx_RenderQuadOutline(x1, y1, x2, y2, x3, y3, x4, y4, color, blend);
}

void NRE_Impl::Gfx_RenderRectOutline(float x1, float y1, float x2, float y2, uint32_t color, int blend)
{
    renderer_->Gfx_RenderRectOutline(x1, y1, x2, y2, color, blend);
}

void NRE_Impl::Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, int blend, float z)
{
    renderer_->Gfx_RenderLine(x1, y1, x2, y2, color, blend, z);
}

void NRE_Impl::Gfx_RenderTriangle(const nreTriangle* triangle)
{
    renderer_->Gfx_RenderTriangle(triangle);
}

void NRE_Impl::Gfx_RenderQuad(const nreQuad* quad)
{
    renderer_->Gfx_RenderQuad(quad);
}

nreVertex* NRE_Impl::Gfx_StartBatch(int primType, nreTexture tex, int blend, int* maxPrim)
{
    // Both the vertex pointer and the count written to maxPrim come from the renderer; a batch
    // opened here pairs with Gfx_FinishBatch.
    return renderer_->Gfx_StartBatch(primType, tex, blend, maxPrim);
}

void NRE_Impl::Gfx_FinishBatch(int primCount)
{
    renderer_->Gfx_FinishBatch(primCount);
}

void NRE_Impl::Gfx_SetClipping(int x, int y, int w, int h, bool skipLetterbox)
{
    // skipLetterbox defaults to false on the declaration and is passed through unchanged.
    renderer_->Gfx_SetClipping(x, y, w, h, skipLetterbox);
}

void NRE_Impl::Gfx_ResetClipping(bool skipLetterbox)
{
    renderer_->Gfx_ResetClipping(skipLetterbox);
}

void NRE_Impl::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale)
{
    renderer_->Gfx_SetTransform(x, y, dx, dy, rot, hscale, vscale);
}

nreRect NRE_Impl::Gfx_GetViewportRect()
{
    return renderer_->Gfx_GetViewportRect();
}

int NRE_Impl::Gfx_GetRenderedQuadCount()
{
    return renderer_->Gfx_GetRenderedQuadCount();
}

bool NRE_Impl::Gfx_HasDevice()
{
    // The window code asks renderer_ directly for this, for example before painting black on an
    // exposed window.
    return renderer_->Gfx_HasDevice();
}

bool NRE_Impl::Gfx_IsDeviceLost()
{
    return renderer_->Gfx_IsDeviceLost();
}

void NRE_Impl::Gfx_SetTexture(nreTexture tex)
{
    renderer_->Gfx_SetTexture(tex);
}

void NRE_Impl::Gfx_FlushBatch(bool endScene)
{
    renderer_->Gfx_FlushBatch(endScene);
}

void NRE_Impl::Gfx_SetBlendMode(int blend)
{
    renderer_->Gfx_SetBlendMode(blend);
}

nreRenderTarget* NRE_Impl::Target_Create(int width, int height)
{
    // A target made here is released with Target_Free, through whichever renderer is installed at
    // that time.
    return renderer_->Target_Create(width, height);
}

void NRE_Impl::Target_Free(nreRenderTarget* target)
{
    renderer_->Target_Free(target);
}

nreTexture NRE_Impl::Target_GetTexture(nreRenderTarget* target)
{
    return renderer_->Target_GetTexture(target);
}

nreTexture NRE_Impl::Texture_Create(int width, int height)
{
    return renderer_->Texture_Create(width, height);
}

nreTexture NRE_Impl::Texture_Load(const std::wstring& path, bool mipmaps)
{
    return renderer_->Texture_Load(path, mipmaps);
}

nreTexture NRE_Impl::Texture_LoadFromMemory(const uint8_t* data, uint64_t size, bool mipmaps)
{
    return renderer_->Texture_LoadFromMemory(data, size, mipmaps);
}

void NRE_Impl::Texture_Free(nreTexture tex)
{
    renderer_->Texture_Free(tex);
}

int NRE_Impl::Texture_GetWidth(nreTexture tex, bool imageSize)
{
    return renderer_->Texture_GetWidth(tex, imageSize);
}

int NRE_Impl::Texture_GetHeight(nreTexture tex, bool imageSize)
{
    return renderer_->Texture_GetHeight(tex, imageSize);
}

uint32_t* NRE_Impl::Texture_Lock(nreTexture tex, bool readOnly, int left, int top, int width, int height,
                                 int* pitch)
{
    // A width and height of 0 and a null pitch are the declaration's defaults; a lock pairs with
    // Texture_Unlock.
    return renderer_->Texture_Lock(tex, readOnly, left, top, width, height, pitch);
}

void NRE_Impl::Texture_Unlock(nreTexture tex)
{
    renderer_->Texture_Unlock(tex);
}

ZAV::IShaderHandle* NRE_Impl::Shader_Load(const std::wstring& vertexBase, const std::wstring& pixelBase)
{
    return renderer_->Shader_Load(vertexBase, pixelBase);
}

void NRE_Impl::Shader_Free(ZAV::IShaderHandle* shader)
{
    renderer_->Shader_Free(shader);
}

void NRE_Impl::Shader_Set(ZAV::IShaderHandle* shader)
{
    renderer_->Shader_Set(shader);
}

void NRE_Impl::Shader_SetDefault(ZAV::IShaderHandle* shader)
{
    renderer_->Shader_SetDefault(shader);
}

void NRE_Impl::Shader_SetUniformInt(ZAV::IShaderHandle* shader, const std::string& name, int value, int second)
{
    // second defaults to 0 on the declaration.
    renderer_->Shader_SetUniformInt(shader, name, value, second);
}

void NRE_Impl::Shader_SetUniformFloat(ZAV::IShaderHandle* shader, const std::string& name, float value)
{
    renderer_->Shader_SetUniformFloat(shader, name, value);
}

void NRE_Impl::Shader_SetUniformMatrix(ZAV::IShaderHandle* shader, const std::string& name, const float* matrix)
{
    renderer_->Shader_SetUniformMatrix(shader, name, matrix);
}

void NRE_Impl::Shader_RegisterQuad(nreQuad* quad)
{
    // Only the quad pointer is passed on; keeping track of registered quads is left to the
    // renderer.
    renderer_->Shader_RegisterQuad(quad);
}

void NRE_Impl::Shader_UnregisterQuad(nreQuad* quad)
{
    renderer_->Shader_UnregisterQuad(quad);
}

void NRE_Impl::Shader_ResetRegisteredQuads()
{
    renderer_->Shader_ResetRegisteredQuads();
}
