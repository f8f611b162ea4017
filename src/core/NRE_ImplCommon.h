#pragma once

#include "core/NRE.h"
#include "core/nreInputState.h"
#include "core/nrePackSet.h"
#include "core/nreVirtualScreen.h"

#include <cstdint>
#include <mutex>
#include <string>

// The part of the platform instance that needs no window and no device: the state variables
// and their plain setters and getters, the packs and resource loading, and the settings file.
// NRE_Impl (core/Linux) derives from it and adds the window, the frame loop and the renderer;
// its state setters add the immediate effect on the window or the device and pass the storing
// on to the versions here.
class NRE_ImplCommon : public NRE {
public:
    // The program folder is the folder of the running program unless given (tests give their
    // own).
    NRE_ImplCommon();
    explicit NRE_ImplCommon(std::wstring programFolder);
    ~NRE_ImplCommon() override;

    NRE_ImplCommon(const NRE_ImplCommon&) = delete;
    NRE_ImplCommon& operator=(const NRE_ImplCommon&) = delete;

    // Absolute, "/"-separated and ending in "/".
    static std::wstring ProgramFolder();

    void System_Release() override;
    bool System_IsActive() override { return active_; }
    void System_Reserved() override {}

    uint8_t* Resource_Load(const std::wstring& name, uint64_t* size = nullptr) override;
    void Resource_Free(uint8_t* buffer) override;
    bool Resource_AttachPack(const std::wstring& packPath, const std::string& password) override;
    void Resource_RemovePack(const std::wstring& packPath) override;
    void Resource_RemoveAllPacks() override;
    bool Resource_ExistsInPack(const std::wstring& name) override;
    std::wstring Resource_MakePath(const std::wstring& name) override;
    std::recursive_mutex& Texture_GetMutex() override { return textureMutex_; }
    std::recursive_mutex& Resource_GetMutex() override { return resourceMutex_; }

    void Ini_SetInt(const std::string& section, const std::string& key, int value) override;
    int Ini_GetInt(const std::string& section, const std::string& key, int defaultValue) override;
    void Ini_SetFloat(const std::string& section, const std::string& key, float value) override;
    float Ini_GetFloat(const std::string& section, const std::string& key, float defaultValue) override;
    void Ini_SetString(const std::string& section, const std::string& key, const std::string& value) override;
    std::string Ini_GetString(const std::string& section, const std::string& key,
                              const std::string& defaultValue) override;

    void System_SetStateBool(nreBoolState state, bool value) override;
    void System_SetStateListener(nreListenerState state, InreListener* listener) override;
    void System_SetStateHwnd(nreHwndState state, nreWindowHandle window) override;
    void System_SetStateInt(nreIntState state, int value) override;
    void System_SetStateString(nreStringState state, const char* value) override;
    void System_SetStateWString(nreWStringState state, const std::wstring& value) override;
    bool System_GetStateBool(nreBoolState state) override;
    InreListener* System_GetStateListener(nreListenerState state) override;
    nreWindowHandle System_GetStateHwnd(nreHwndState state) override;
    int System_GetStateInt(nreIntState state) override;
    const char* System_GetStateString(nreStringState state) override;
    const std::wstring& System_GetStateWString(nreWStringState state) override;

    // Coordinate mapping (NRE_ImplCommonScreen.cpp).
    void Screen_ClientToVirtual(int& x, int& y) override;
    void Screen_VirtualToClient(int& x, int& y) override;
    void Screen_WindowToVirtual(int& x, int& y) override;
    void Screen_VirtualToWindow(int& x, int& y) override;
    void Screen_DisplayToVirtual(int& x, int& y) override;
    void Screen_VirtualToDisplay(int& x, int& y) override;
    void Screen_VirtualToClientCorrected(int& x, int& y) override;
    void Screen_ClientToVirtualCorrected(int& x, int& y) override;

    // Input state of the frame (NRE_ImplCommonInput.cpp); the window module records into it.
    void Input_GetMousePos(float& x, float& y) override;
    int Input_GetMouseWheel() override;
    bool Input_IsMouseOver() override;
    bool Input_IsMouseCaptured() override;
    bool Input_KeyDown(int key) override;
    bool Input_KeyUp(int key) override;
    int Input_GetKey() override;
    int Input_GetChar() override;
    bool Input_GetEvent(nreInputEvent& event) override;
    void Input_SetSystemCursor(nreCursorHandle cursor) override;
    void Input_RequestTextInput(const nreRect& area) override;
    // What the current frame asked of typed text so far.
    bool IsTextInputRequested() const { return input_.IsTextRequested(); }
    const nreRect& TextInputArea() const { return input_.TextArea(); }

    // Operations of the implementation, after those of the interface.
    virtual bool System_ToggleFullscreen();
    virtual void Gfx_SetTexture(nreTexture tex) = 0;
    virtual void Gfx_FlushBatch(bool endScene) = 0;
    virtual void Gfx_SetBlendMode(int blend) = 0;
    // The end of an instance that objects never destroyed still hold (NRE_EndInstance): what
    // System_Shutdown ends goes, and so does everything that could start it again, so that
    // whatever those objects call later finds nothing to draw with and calls no listener.
    virtual void System_ShutdownForGood();

    // The frame delay that the Fps state sets, in milliseconds (0: frames back to back).
    int64_t FrameDelay() const { return frameDelay_; }

protected:
    // Empties the frame's input: after every frame, at the end of the frame loop, at shutdown.
    void ClearInput();

    // Coordinate mapping: recomputed whenever a size changes before the device exists.
    void Screen_UpdateAspect();
    void Screen_UpdateScales();

    // Not owned: the application that listens.
    InreListener* listener_ = nullptr;
    bool active_ = false;
    std::wstring programFolder_;

    // Not owned: the caller keeps the icon's name alive.
    const char* icon_ = nullptr;
    std::string title_ = "NRE";
    int windowWidth_ = NRE_DEFAULT_VIRTUAL_WIDTH;
    int windowHeight_ = NRE_DEFAULT_VIRTUAL_HEIGHT;
    int screenBpp_ = 32;
    int displayWidth_ = NRE_DEFAULT_VIRTUAL_WIDTH;
    int displayHeight_ = NRE_DEFAULT_VIRTUAL_HEIGHT;
    bool windowed_ = false;
    int virtualWidth_ = NRE_DEFAULT_VIRTUAL_WIDTH;
    int virtualHeight_ = NRE_DEFAULT_VIRTUAL_HEIGHT;

    // Derived from the sizes (Screen_UpdateAspect, Screen_UpdateScales).
    float windowToVirtualX_ = 1.0f;
    float windowToVirtualY_ = 1.0f;
    float virtualToWindowX_ = 1.0f;
    float virtualToWindowY_ = 1.0f;
    float displayToVirtualX_ = 1.0f;
    float displayToVirtualY_ = 1.0f;
    float virtualToDisplayX_ = 1.0f;
    float virtualToDisplayY_ = 1.0f;
    float aspectQuotient_ = 1.0f;
    bool aspectRatioDiffers_ = false;
    float letterboxScale_ = 1.0f;
    float letterboxOffsetX_ = 0.0f;
    float letterboxOffsetY_ = 0.0f;

    bool aspectRatioCorrection_ = false;
    bool textureFilter_ = true;
    std::wstring iniFile_;
    int fps_ = 0;
    int64_t frameDelay_ = 0;
    bool hideMouse_ = true;
    bool dontSuspend_ = false;
    bool debugQuadOutlines_ = false;
    bool topMost_ = false;
    int textureAddressMode_ = 1;
    nreInputState input_;
    // Null until the window module installs the standard arrow.
    nreCursorHandle systemCursor_ = nullptr;

    // Not owned here: NRE_Impl creates and destroys the window; a host owns its parent window.
    nreWindowHandle window_ = nullptr;
    nreWindowHandle parentWindow_ = nullptr;

    std::recursive_mutex textureMutex_;
    std::recursive_mutex resourceMutex_;
    // Guarded by resourceMutex_.
    nrePackSet packs_;
};
