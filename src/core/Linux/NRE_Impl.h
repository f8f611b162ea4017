#pragma once

#include "core/Linux/InreClock.h"
#include "core/Linux/InreEventSource.h"
#include "core/Linux/InreRenderer.h"
#include "core/Linux/nreKeyboardState.h"
#include "core/Linux/nreSdlEventSource.h"
#include "core/Linux/nreSystemClock.h"
#include "core/NRE_ImplCommon.h"
#include "core/nreFrameClock.h"

#include <SDL_events.h>
#include <SDL_rect.h>
#include <SDL_surface.h>
#include <SDL_video.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

// The Linux platform instance: one SDL window with its OpenGL 3.3 core context, the message
// pump with our own window procedure over SDL events, the frame loop and its clock, and the
// window-side effects of the states. Drawing goes to the renderer (InreRenderer), which owns
// everything GL inside the context.
class NRE_Impl : public NRE_ImplCommon, public InreRendererHost {
public:
    // The frame rate at which the display's refresh paces the frames instead of the loop.
    static constexpr int VsyncFps = 60;

    using RendererFactory = std::unique_ptr<InreRenderer> (*)(InreRendererHost& host);
    // Turns a name of the Icon state into an image; null keeps the default icon. The surface
    // is freed after use.
    using IconLoader = SDL_Surface* (*)(const char* name);

    // Lets NRE_Create build this class, with the renderer that the factory makes. Without one
    // the instance has no renderer and System_Initiate fails (nreMissingRenderer). Returns the
    // factory installed before.
    static RendererFactory InstallFactory(RendererFactory renderer);

    NRE_Impl();
    explicit NRE_Impl(std::wstring programFolder);
    ~NRE_Impl() override;

    // Seams, set before System_Initiate. Clock and event source are not owned; null selects
    // the system's. A null renderer means none installed (System_Initiate fails); an instance
    // without a drawing device installs nreNullRenderer.
    void SetClock(InreClock* clock);
    void SetEventSource(InreEventSource* events);
    void SetRenderer(std::unique_ptr<InreRenderer> renderer);
    void SetIconLoader(IconLoader loader) { iconLoader_ = loader; }

    // For the renderer (InreRendererHost).
    SDL_Window* GetSdlWindow() const override { return window_; }
    SDL_GLContext GetGlContext() const override { return glContext_; }
    void PresentFrame() override;
    nreRendererState RendererState() override;
    bool DrawsQuadOutlines() override;
    std::recursive_mutex& TextureLock() override { return Texture_GetMutex(); }
    nreResourceReader& Resources() override { return *this; }
    void DrawingAbandoned() override;
    void GetDrawableSize(int& width, int& height) const;
    nreScreenScales GetScreenScales() const;

    bool System_Initiate() override;
    void System_Shutdown() override;
    // The renderer goes too (its device and thread with it), replaced by one that draws nothing.
    void System_ShutdownForGood() override;
    bool System_Start() override;
    bool System_ToggleFullscreen() override;

    float Timer_GetTime() override;
    float Timer_GetDelta() override;
    int Timer_GetFPS() override;
    int64_t Timer_GetTicks() override;

    void Input_SetMousePos(float x, float y) override;
    bool Input_GetKeyState(int key) override;
    void Input_SetSystemCursor(nreCursorHandle cursor) override;

    void System_SetStateBool(nreBoolState state, bool value) override;
    void System_SetStateInt(nreIntState state, int value) override;
    void System_SetStateString(nreStringState state, const char* value) override;

    // Drawing, handed to the renderer (NRE_ImplGfx.cpp).
    void System_SaveScreenshot(const std::wstring& fileName) override;
    void System_InitWorkerThread() override;
    bool Gfx_BeginScene(nreRenderTarget* target = nullptr) override;
    void Gfx_EndScene() override;
    void Gfx_Clear(uint32_t color, const nreQuad* background = nullptr) override;
    void Gfx_RenderQuadOutline(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                               uint32_t color, int blend) override;
    void Gfx_RenderRectOutline(float x1, float y1, float x2, float y2, uint32_t color, int blend) override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, int blend, float z) override;
    void Gfx_RenderTriangle(const nreTriangle* triangle) override;
    void Gfx_RenderQuad(const nreQuad* quad) override;
    nreVertex* Gfx_StartBatch(int primType, nreTexture tex, int blend, int* maxPrim) override;
    void Gfx_FinishBatch(int primCount) override;
    void Gfx_SetClipping(int x, int y, int w, int h, bool skipLetterbox = false) override;
    void Gfx_ResetClipping(bool skipLetterbox = false) override;
    void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) override;
    nreRect Gfx_GetViewportRect() override;
    int Gfx_GetRenderedQuadCount() override;
    bool Gfx_HasDevice() override;
    bool Gfx_IsDeviceLost() override;
    void Gfx_SetTexture(nreTexture tex) override;
    void Gfx_FlushBatch(bool endScene) override;
    void Gfx_SetBlendMode(int blend) override;
    nreRenderTarget* Target_Create(int width, int height) override;
    void Target_Free(nreRenderTarget* target) override;
    nreTexture Target_GetTexture(nreRenderTarget* target) override;
    nreTexture Texture_Create(int width, int height) override;
    nreTexture Texture_Load(const std::wstring& path, bool mipmaps = false) override;
    nreTexture Texture_LoadFromMemory(const uint8_t* data, uint64_t size, bool mipmaps = false) override;
    void Texture_Free(nreTexture tex) override;
    int Texture_GetWidth(nreTexture tex, bool imageSize = false) override;
    int Texture_GetHeight(nreTexture tex, bool imageSize = false) override;
    uint32_t* Texture_Lock(nreTexture tex, bool readOnly = true, int left = 0, int top = 0, int width = 0,
                           int height = 0, int* pitch = nullptr) override;
    void Texture_Unlock(nreTexture tex) override;
    ZAV::IShaderHandle* Shader_Load(const std::wstring& vertexBase, const std::wstring& pixelBase) override;
    void Shader_Free(ZAV::IShaderHandle* shader) override;
    void Shader_Set(ZAV::IShaderHandle* shader) override;
    void Shader_SetDefault(ZAV::IShaderHandle* shader) override;
    void Shader_SetUniformInt(ZAV::IShaderHandle* shader, const std::string& name, int value,
                              int second = 0) override;
    void Shader_SetUniformFloat(ZAV::IShaderHandle* shader, const std::string& name, float value) override;
    void Shader_SetUniformMatrix(ZAV::IShaderHandle* shader, const std::string& name,
                                 const float* matrix) override;
    void Shader_RegisterQuad(nreQuad* quad) override;
    void Shader_UnregisterQuad(nreQuad* quad) override;
    void Shader_ResetRegisteredQuads() override;

private:
    // Window (NRE_ImplWindow.cpp).
    void FollowDesktopSize();
    bool CreateOwnWindow();
    void ComputeWindowedRect();
    void ApplyWindowPlacement();
    void ApplyCursor();
    void ApplyIcon();
    void ApplySwapInterval();
    void InitMouseState();
    bool PollDisplayChange();
    // Fills the window black and shows it, so nothing undefined appears before the first frame.
    void PaintBlack();

    // The window procedure (NRE_ImplEvents.cpp).
    void PumpEvents();
    void TakeEndRequest();
    void HandleEvent(const SDL_Event& event);
    void OnWindowEvent(const SDL_WindowEvent& event);
    void RequestClose();
    void SyncActivation();
    void OnFocusChange(bool active);
    void OnWindowResize(int width, int height);
    void UpdateMouseOver();

    // Input events (NRE_ImplInput.cpp).
    nreInputEvent BuildEvent(nreEventType type, int keyCode, int flags, float x, float y) const;
    void OnKeyDown(const SDL_KeyboardEvent& key);
    void OnKeyUp(const SDL_KeyboardEvent& key);
    void OnTextInput(const SDL_TextInputEvent& text);
    void OnMouseMotion(const SDL_MouseMotionEvent& motion);
    void OnMouseButton(const SDL_MouseButtonEvent& button);
    void OnMouseWheel(const SDL_MouseWheelEvent& wheel);
    void FlushPendingKeyDown();
    void RecordCharacter(int key, int character);
    // SDL's text input follows what the frame asked for (Input_RequestTextInput); then the
    // frame's input is cleared.
    void EndInputFrame();
    void SyncTextInput();

    bool IsHosted() const { return parentWindow_ != nullptr; }
    static void OnDisplayLost(void* self);
    static void OnDisplayLostElsewhere(void* self);

    static RendererFactory rendererFactory_;
    static std::unique_ptr<NRE_ImplCommon> Create();

    nreSystemClock systemClock_;
    InreClock* clock_ = &systemClock_;
    nreSdlEventSource sdlEvents_;
    InreEventSource* events_ = &sdlEvents_;
    std::unique_ptr<InreRenderer> renderer_;
    IconLoader iconLoader_ = nullptr;

    bool videoStarted_ = false;
    bool ownsWindow_ = false;
    SDL_GLContext glContext_ = nullptr;
    bool gfxStarted_ = false;
    SDL_Cursor* arrowCursor_ = nullptr;
    // Windowed placement: client position and size (the outer frame is the window manager's).
    SDL_Rect windowedRect_{0, 0, 0, 0};
    struct DisplaySignature {
        int displays = 0;
        int width = 0;
        int height = 0;
        bool operator==(const DisplaySignature&) const = default;
    };
    DisplaySignature display_;
    bool displayEventSeen_ = false;

    nreFrameClock frameClock_;
    bool quitRequested_ = false;
    // The end request the loop took is said once, however often the loop takes it again.
    bool endRequestLogged_ = false;
    // Activation follows input focus and the minimised state from the window events.
    bool hasFocus_ = false;
    bool minimized_ = false;
    bool pointerInside_ = false;
    // The return to full screen that leaving it with the Windows key and Tab arms on Windows.
    // Nothing arms it here; the state and its rules stay so the loop reads as on every system.
    bool fullscreenReturnPending_ = false;
    float fullscreenReturnTime_ = -1.0f;

    nreKeyboardState keyboard_;
    // A key-down waits for the text that follows it in the same pump.
    std::optional<nreInputEvent> pendingKeyDown_;
    // The character each key went down with, for its key-up.
    std::array<int, nreKey::Count> keyCharacters_{};
    // The input method's area last given to SDL, in client pixels; empty when none was given.
    SDL_Rect textInputArea_{0, 0, 0, 0};
};
