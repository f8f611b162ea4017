/*
 * Implements every InreRenderer call as a no-op or a constant answer, so it keeps no state and its
 * calls may come in any order. Creation and load calls answer null, and sizes and counts answer 0.
 * Gfx_Init succeeds, and the device is reported as absent and never lost.
 */
#pragma once

#include "core/Linux/InreRenderer.h"

// The renderer of an instance that runs without a drawing device on purpose (installed
// explicitly): nothing is drawn, no scene opens, no texture or target is made. The window and
// its frame loop work as usual.
class nreNullRenderer : public InreRenderer {
public:
    // Succeeds, unlike nreMissingRenderer, which derives from this class and overrides only this
    // call.
    bool Gfx_Init() override { return true; }
    void Gfx_Done() override {}
    bool IsSceneOpen() override { return false; }
    void OnWindowModeChanged() override {}
    void OnSamplerStateChanged() override {}

    void System_SaveScreenshot(const std::wstring&) override {}
    void System_InitWorkerThread() override {}

    // Reports that no scene opened, consistent with IsSceneOpen always answering false.
    bool Gfx_BeginScene(nreRenderTarget*) override { return false; }
    void Gfx_EndScene() override {}
    void Gfx_Clear(uint32_t, const nreQuad*) override {}
    void Gfx_RenderQuadOutline(float, float, float, float, float, float, float, float, uint32_t, int) override {}
    void Gfx_RenderRectOutline(float, float, float, float, uint32_t, int) override {}
    void Gfx_RenderLine(float, float, float, float, uint32_t, int, float) override {}
    void Gfx_RenderTriangle(const nreTriangle*) override {}
    void Gfx_RenderQuad(const nreQuad*) override {}
    // Sets maxPrim to 0 and returns no vertex memory, so a batch has room for no primitive.
    nreVertex* Gfx_StartBatch(int, nreTexture, int, int* maxPrim) override;
    void Gfx_FinishBatch(int) override {}
    void Gfx_SetClipping(int, int, int, int, bool) override {}
    void Gfx_ResetClipping(bool) override {}
    void Gfx_SetTransform(float, float, float, float, float, float, float) override {}
    nreRect Gfx_GetViewportRect() override;
    int Gfx_GetRenderedQuadCount() override { return 0; }
    // No device exists, so none is ever reported lost.
    bool Gfx_HasDevice() override { return false; }
    bool Gfx_IsDeviceLost() override { return false; }
    void Gfx_SetTexture(nreTexture) override {}
    void Gfx_FlushBatch(bool) override {}
    void Gfx_SetBlendMode(int) override {}

    // No target is ever made; Target_Free and Target_GetTexture do nothing with whatever they are
    // handed.
    nreRenderTarget* Target_Create(int, int) override { return nullptr; }
    void Target_Free(nreRenderTarget*) override {}
    nreTexture Target_GetTexture(nreRenderTarget*) override { return nullptr; }

    // Every texture creation or load answers null, and the free, size and unlock calls ignore the
    // handle, answering 0 where a size is asked.
    nreTexture Texture_Create(int, int) override { return nullptr; }
    nreTexture Texture_Load(const std::wstring&, bool) override { return nullptr; }
    nreTexture Texture_LoadFromMemory(const uint8_t*, uint64_t, bool) override { return nullptr; }
    void Texture_Free(nreTexture) override {}
    int Texture_GetWidth(nreTexture, bool) override { return 0; }
    int Texture_GetHeight(nreTexture, bool) override { return 0; }
    uint32_t* Texture_Lock(nreTexture, bool, int, int, int, int, int* pitch) override;
    void Texture_Unlock(nreTexture) override {}

    // Shader loads answer null, and every other shader call ignores its arguments, including
    // registered quads.
    ZAV::IShaderHandle* Shader_Load(const std::wstring&, const std::wstring&) override { return nullptr; }
    void Shader_Free(ZAV::IShaderHandle*) override {}
    void Shader_Set(ZAV::IShaderHandle*) override {}
    void Shader_SetDefault(ZAV::IShaderHandle*) override {}
    void Shader_SetUniformInt(ZAV::IShaderHandle*, const std::string&, int, int) override {}
    void Shader_SetUniformFloat(ZAV::IShaderHandle*, const std::string&, float) override {}
    void Shader_SetUniformMatrix(ZAV::IShaderHandle*, const std::string&, const float*) override {}
    void Shader_RegisterQuad(nreQuad*) override {}
    void Shader_UnregisterQuad(nreQuad*) override {}
    void Shader_ResetRegisteredQuads() override {}
};
