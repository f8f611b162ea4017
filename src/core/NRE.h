#pragma once

#include "core/nreHandles.h"
#include "core/nreMath.h"
#include "core/nreResourceReader.h"
#include "core/nreStates.h"

#include <cstdint>
#include <mutex>
#include <string>

class InreListener;
struct nreInputEvent;
struct nreQuad;
struct nreTriangle;
struct nreVertex;

// The platform layer as the engine sees it: window and frame loop, timer, coordinate mapping,
// input, content packs and loading, the settings file, drawing, textures, render targets and
// shaders. One instance per process, shared by reference count (NRE_Create in
// core/NRE_Instance.h) and given back with System_Release.
//
// Wide strings hold code points (UTF-32 on Linux); narrow strings are UTF-8. The order of the
// operations is part of the interface.
class NRE : public nreResourceReader {
public:
    virtual ~NRE() = default;

    virtual void System_Release() = 0;
    virtual bool System_Initiate() = 0;
    virtual void System_Shutdown() = 0;
    virtual bool System_Start() = 0;
    virtual bool System_IsActive() = 0;
    // An empty name picks the first free "shot_NNN.png" in the program folder.
    virtual void System_SaveScreenshot(const std::wstring& fileName) = 0;

    // The whole resource, from disk when the file exists under the program folder, else from
    // the attached packs. The buffer holds exactly the content and is released with
    // Resource_Free. Null when a pack entry cannot be read; a name found nowhere throws the
    // disk read's ZAVException.
    uint8_t* Resource_Load(const std::wstring& name, uint64_t* size = nullptr) override = 0;
    void Resource_Free(uint8_t* buffer) override = 0;
    virtual bool Resource_AttachPack(const std::wstring& packPath, const std::string& password) = 0;
    virtual void Resource_RemovePack(const std::wstring& packPath) = 0;
    virtual void Resource_RemoveAllPacks() = 0;
    bool Resource_ExistsInPack(const std::wstring& name) override = 0;
    std::wstring Resource_MakePath(const std::wstring& name) override = 0;
    // The two instance locks are recursive; callers may hold them across several operations.
    virtual std::recursive_mutex& Texture_GetMutex() = 0;
    virtual std::recursive_mutex& Resource_GetMutex() = 0;

    // The settings file (wide-string state IniFile): read anew on every get, written back on
    // every set. A dot inside a key opens a further level.
    virtual void Ini_SetInt(const std::string& section, const std::string& key, int value) = 0;
    virtual int Ini_GetInt(const std::string& section, const std::string& key, int defaultValue) = 0;
    virtual void Ini_SetFloat(const std::string& section, const std::string& key, float value) = 0;
    virtual float Ini_GetFloat(const std::string& section, const std::string& key, float defaultValue) = 0;
    virtual void Ini_SetString(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual std::string Ini_GetString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) = 0;

    virtual float Timer_GetTime() = 0;
    virtual float Timer_GetDelta() = 0;
    virtual int Timer_GetFPS() = 0;
    virtual void System_Reserved() = 0;
    virtual int64_t Timer_GetTicks() = 0;

    // Conversions in place; results are truncated toward zero.
    virtual void Screen_ClientToVirtual(int& x, int& y) = 0;
    virtual void Screen_VirtualToClient(int& x, int& y) = 0;
    virtual void Screen_WindowToVirtual(int& x, int& y) = 0;
    virtual void Screen_VirtualToWindow(int& x, int& y) = 0;
    virtual void Screen_DisplayToVirtual(int& x, int& y) = 0;
    virtual void Screen_VirtualToDisplay(int& x, int& y) = 0;
    virtual void Screen_VirtualToClientCorrected(int& x, int& y) = 0;
    virtual void Screen_ClientToVirtualCorrected(int& x, int& y) = 0;

    // Key codes are Windows virtual-key codes; mouse buttons are 1, 2 and 4.
    virtual void Input_GetMousePos(float& x, float& y) = 0;
    virtual void Input_SetMousePos(float x, float y) = 0;
    virtual int Input_GetMouseWheel() = 0;
    virtual bool Input_IsMouseOver() = 0;
    virtual bool Input_IsMouseCaptured() = 0;
    virtual bool Input_KeyDown(int key) = 0;
    virtual bool Input_KeyUp(int key) = 0;
    virtual bool Input_GetKeyState(int key) = 0;
    virtual int Input_GetKey() = 0;
    virtual int Input_GetChar() = 0;
    virtual bool Input_GetEvent(nreInputEvent& event) = 0;
    virtual void Input_SetSystemCursor(nreCursorHandle cursor) = 0;

    // A null target draws to the window.
    virtual bool Gfx_BeginScene(nreRenderTarget* target = nullptr) = 0;
    virtual void Gfx_EndScene() = 0;
    virtual void Gfx_Clear(uint32_t color, const nreQuad* background = nullptr) = 0;
    virtual void Gfx_RenderQuadOutline(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                       float y4, uint32_t color, int blend) = 0;
    virtual void Gfx_RenderRectOutline(float x1, float y1, float x2, float y2, uint32_t color, int blend) = 0;
    virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, int blend, float z) = 0;
    virtual void Gfx_RenderTriangle(const nreTriangle* triangle) = 0;
    virtual void Gfx_RenderQuad(const nreQuad* quad) = 0;
    // Opens a raw batch and returns where to write its vertices (null outside a scene).
    virtual nreVertex* Gfx_StartBatch(int primType, nreTexture tex, int blend, int* maxPrim) = 0;
    virtual void Gfx_FinishBatch(int primCount) = 0;
    // Keeps drawing inside the rectangle's part on the target (virtual-screen pixels); a width or
    // height of 0 or less keeps it from the whole target.
    virtual void Gfx_SetClipping(int x, int y, int w, int h, bool skipLetterbox = false) = 0;
    // No clipping: drawing reaches the whole target.
    virtual void Gfx_ResetClipping(bool skipLetterbox = false) = 0;
    // All zero resets the transform.
    virtual void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) = 0;
    virtual nreRect Gfx_GetViewportRect() = 0;
    virtual int Gfx_GetRenderedQuadCount() = 0;
    virtual bool Gfx_HasDevice() = 0;
    virtual bool Gfx_IsDeviceLost() = 0;
    // Called by the resource loader thread when it starts.
    virtual void System_InitWorkerThread() = 0;

    virtual nreRenderTarget* Target_Create(int width, int height) = 0;
    virtual void Target_Free(nreRenderTarget* target) = 0;
    virtual nreTexture Target_GetTexture(nreRenderTarget* target) = 0;

    virtual nreTexture Texture_Create(int width, int height) = 0;
    virtual nreTexture Texture_Load(const std::wstring& path, bool mipmaps = false) = 0;
    virtual nreTexture Texture_LoadFromMemory(const uint8_t* data, uint64_t size, bool mipmaps = false) = 0;
    virtual void Texture_Free(nreTexture tex) = 0;
    // imageSize: the size the texture was made for, else the surface size.
    virtual int Texture_GetWidth(nreTexture tex, bool imageSize = false) = 0;
    virtual int Texture_GetHeight(nreTexture tex, bool imageSize = false) = 0;
    // Pixels are blue, green, red, alpha bytes; *pitch receives the row length in pixels. A
    // zero width or height locks the whole texture.
    virtual uint32_t* Texture_Lock(nreTexture tex, bool readOnly = true, int left = 0, int top = 0, int width = 0,
                                   int height = 0, int* pitch = nullptr) = 0;
    virtual void Texture_Unlock(nreTexture tex) = 0;

    // Base paths without the ".hlsl" extension; never null, a stage that fails stays empty.
    virtual ZAV::IShaderHandle* Shader_Load(const std::wstring& vertexBase, const std::wstring& pixelBase) = 0;
    virtual void Shader_Free(ZAV::IShaderHandle* shader) = 0;
    virtual void Shader_Set(ZAV::IShaderHandle* shader) = 0;
    virtual void Shader_SetDefault(ZAV::IShaderHandle* shader) = 0;
    virtual void Shader_SetUniformInt(ZAV::IShaderHandle* shader, const std::string& name, int value,
                                      int second = 0) = 0;
    virtual void Shader_SetUniformFloat(ZAV::IShaderHandle* shader, const std::string& name, float value) = 0;
    // A 4 x 4 matrix of 16 floats, row-vector convention.
    virtual void Shader_SetUniformMatrix(ZAV::IShaderHandle* shader, const std::string& name,
                                         const float* matrix) = 0;
    virtual void Shader_RegisterQuad(nreQuad* quad) = 0;
    virtual void Shader_UnregisterQuad(nreQuad* quad) = 0;
    virtual void Shader_ResetRegisteredQuads() = 0;

    // Instance states. An id the operation does not know is a failed check with a neutral
    // result (false, 0, null, or an empty wide string).
    virtual void System_SetStateBool(nreBoolState state, bool value) = 0;
    virtual void System_SetStateListener(nreListenerState state, InreListener* listener) = 0;
    virtual void System_SetStateHwnd(nreHwndState state, nreWindowHandle window) = 0;
    virtual void System_SetStateInt(nreIntState state, int value) = 0;
    // Icon keeps the pointer (the caller keeps the text alive); Title keeps a copy.
    virtual void System_SetStateString(nreStringState state, const char* value) = 0;
    virtual void System_SetStateWString(nreWStringState state, const std::wstring& value) = 0;
    virtual bool System_GetStateBool(nreBoolState state) = 0;
    virtual InreListener* System_GetStateListener(nreListenerState state) = 0;
    virtual nreWindowHandle System_GetStateHwnd(nreHwndState state) = 0;
    virtual int System_GetStateInt(nreIntState state) = 0;
    virtual const char* System_GetStateString(nreStringState state) = 0;
    virtual const std::wstring& System_GetStateWString(nreWStringState state) = 0;

    // Typed text (the characters of key-down events) comes only during frames in which something
    // on screen asks for it, so an input method opens only then; the area (virtual-screen pixels)
    // is where the text is typed, for the input method's window. Asked again every frame.
    virtual void Input_RequestTextInput(const nreRect& area) = 0;
};
