#pragma once

#include "core/NRE_ImplCommon.h"
#include "core/NRE_Instance.h"

#include <boost/filesystem/path.hpp>

#include <atomic>
#include <cstdint>

#include <string>

namespace ZAV::Test {

// The platform instance without a window or a device: the common part as it is, every window,
// timer, input and drawing operation answering "nothing there". Lets tests create and release
// the instance, set its states, attach packs and read the settings file on a headless machine.
// It overrides only what NRE_ImplCommon leaves open; an override goes once the common part
// implements that operation, so that tests run the real one.
class CHeadlessNRE : public NRE_ImplCommon {
public:
    explicit CHeadlessNRE(std::wstring programFolder);
    ~CHeadlessNRE() override;

    // Pretends a device exists, so the states fixed at device creation can be tested.
    bool hasDevice_ = false;
    std::atomic<int64_t> ticks_{0};
    // Shutdowns and destroyed instances since the start of the test program.
    static int shutdownCount_;
    static int destroyedCount_;

    bool System_Initiate() override { return false; }
    void System_Shutdown() override { ++shutdownCount_; }
    bool System_Start() override { return false; }
    void System_SaveScreenshot(const std::wstring&) override {}

    float Timer_GetTime() override { return 0.0f; }
    float Timer_GetDelta() override { return 0.0f; }
    int Timer_GetFPS() override { return 0; }
    // The millisecond clock stands still unless the test moves it.
    int64_t Timer_GetTicks() override { return ticks_; }

    void Input_SetMousePos(float, float) override {}
    bool Input_GetKeyState(int) override { return false; }

    bool Gfx_BeginScene(nreRenderTarget*) override { return false; }
    void Gfx_EndScene() override {}
    void Gfx_Clear(uint32_t, const nreQuad*) override {}
    void Gfx_RenderQuadOutline(float, float, float, float, float, float, float, float, uint32_t, int) override {}
    void Gfx_RenderRectOutline(float, float, float, float, uint32_t, int) override {}
    void Gfx_RenderLine(float, float, float, float, uint32_t, int, float) override {}
    void Gfx_RenderTriangle(const nreTriangle*) override {}
    void Gfx_RenderQuad(const nreQuad*) override {}
    nreVertex* Gfx_StartBatch(int, nreTexture, int, int*) override { return nullptr; }
    void Gfx_FinishBatch(int) override {}
    void Gfx_SetClipping(int, int, int, int, bool) override {}
    void Gfx_ResetClipping(bool) override {}
    void Gfx_SetTransform(float, float, float, float, float, float, float) override {}
    nreRect Gfx_GetViewportRect() override;
    int Gfx_GetRenderedQuadCount() override { return 0; }
    bool Gfx_HasDevice() override { return hasDevice_; }
    bool Gfx_IsDeviceLost() override { return false; }
    void System_InitWorkerThread() override {}

    nreRenderTarget* Target_Create(int, int) override { return nullptr; }
    void Target_Free(nreRenderTarget*) override {}
    nreTexture Target_GetTexture(nreRenderTarget*) override { return nullptr; }

    nreTexture Texture_Create(int, int) override { return nullptr; }
    nreTexture Texture_Load(const std::wstring&, bool) override { return nullptr; }
    nreTexture Texture_LoadFromMemory(const uint8_t*, uint64_t, bool) override { return nullptr; }
    void Texture_Free(nreTexture) override {}
    int Texture_GetWidth(nreTexture, bool) override { return 0; }
    int Texture_GetHeight(nreTexture, bool) override { return 0; }
    uint32_t* Texture_Lock(nreTexture, bool, int, int, int, int, int*) override { return nullptr; }
    void Texture_Unlock(nreTexture) override {}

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

    void Gfx_SetTexture(nreTexture) override {}
    void Gfx_FlushBatch(bool) override {}
    void Gfx_SetBlendMode(int) override {}
};

// While alive, NRE_Create builds CHeadlessNRE instances over the given program folder; the
// factory installed before is restored at the end.
class CHeadlessPlatform {
public:
    explicit CHeadlessPlatform(const boost::filesystem::path& programFolder);
    ~CHeadlessPlatform();
    CHeadlessPlatform(const CHeadlessPlatform&) = delete;
    CHeadlessPlatform& operator=(const CHeadlessPlatform&) = delete;

private:
    NRE_ImplFactory previous_;
};

} // namespace ZAV::Test
