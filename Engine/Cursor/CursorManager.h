#pragma once

#include "Engine/Cursor/Cursor.h"
#include "Engine/Cursor/CursorPlatform.h"
#include "Scripting/Binding/LiveObject.h"
#include "Scripting/Binding/Ref.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

struct lua_State;

namespace ZAV {

// The mouse pointer: twenty named cursors that the game's script defines at start-up, the one in
// use, changes at once or after a delay, the cursor mode (hidden, drawn by the engine, system
// pointer with the cursor's image, system arrow) and the mouse leaving and re-entering the
// window. The engine makes one, registers the cursors at start-up, updates it every frame and
// draws the current cursor after the object tree. Main thread only.
class CCursorManager : public Lua::CLiveObject {
public:
    static constexpr std::size_t kCursorCount = 20;
    // Every cursor the game defines, in the order the script is asked about them.
    static const std::array<std::string_view, kCursorCount>& GetCursorNames();

    explicit CCursorManager(std::unique_ptr<ICursorPlatform> platform = MakeSystemCursorPlatform());
    ~CCursorManager();
    CCursorManager(const CCursorManager&) = delete;
    CCursorManager& operator=(const CCursorManager&) = delete;

    // In streaming mode a request for the custom or the system-pointer mode becomes the custom
    // mode when the streaming configuration forces it, else the system-pointer mode.
    void SetStreamingMode(bool streaming, bool forceCustomCursor);

    // Sets the script global "CursorManager", asks the script's "GetCursorManager" for the
    // object that defines the cursors, lets it prepare ("RegisterCursors"), makes every cursor
    // from its answers and makes "CursorDefault" current.
    void RegisterCursors(lua_State* state);

    // Applied at the next Update, or once the delay (seconds) has run out.
    void SetCustomCursor(const std::string& name);
    void SetCustomCursor(const std::string& name, float delay);
    void SetCustomCursorImmediately(const std::string& name);
    // The pending name while no delay is left to run, else the current cursor's name: so with no
    // change pending this is the empty string, and during a delayed change the cursor still in
    // use. Scripts rely on this reading.
    std::string GetCurrentCursorName() const;

    void SetCursorMode(int mode);
    // The mode to come back to while the mouse is outside the window, else the mode in force.
    int GetCursorMode() const { return mouseOutsideWindow_ ? savedCursorMode_ : cursorMode_; }
    int GetCursorModeRaw() const { return cursorMode_; }
    void SetTrackMouseNotOverWindow(bool track) { trackMouseNotOverWindow_ = track; }

    void Update(float dt);
    // The engine's render handler: the current cursor at the mouse position (virtual-screen
    // pixels) while drawing is on.
    void RenderCurrentCursor(float mouseX, float mouseY);
    // The engine clears it while the window has lost the focus.
    void SetRenderEnabled(bool enabled) { renderEnabled_ = enabled; }
    bool IsRenderEnabled() const { return renderEnabled_; }

    CCursor* GetCurrentCursor() const { return currentCursor_; }
    // Null for a name not registered.
    CCursor* GetCursor(const std::string& name) const;

private:
    // The cursor of that name; null, with a warning the first time a name is not registered.
    CCursor* FindOrWarn(const std::string& name);
    void SetCurrentCursor(CCursor& cursor);
    void TrackMouseOverWindow();
    void ShowSystemArrowCursor();
    // Asks the script about one cursor; `taken` holds the animations other cursors own already.
    std::unique_ptr<CCursor> MakeCursor(std::string_view name, std::unordered_set<const CAnimation*>& taken) const;
    // The script's answer to `question` (an animation or nil), taken over by the manager under
    // the binding's rule: a picture that another engine object owns is refused with an error
    // line, and the cursor goes without it.
    CAnimation* AskAnimation(const char* question, const std::string& name,
                             std::unordered_set<const CAnimation*>& taken) const;
    // The cursor's system image, or the arrow when it has none.
    nreCursorHandle SystemImageOf(const CCursor* cursor);

    std::unique_ptr<ICursorPlatform> platform_;
    Lua::CRef scriptCursorManager_;
    std::string pendingCursorName_;
    std::unordered_map<std::string, std::unique_ptr<CCursor>> cursors_;
    std::unordered_set<std::string> unknownNamesTold_;
    CCursor* currentCursor_ = nullptr;
    int cursorMode_ = kCursorModeCustom;
    int savedCursorMode_ = kCursorModeCustom;
    float cursorChangeDelay_ = 0.0f;
    bool renderEnabled_ = true;
    bool trackMouseNotOverWindow_ = true;
    bool mouseOutsideWindow_ = false;
    bool streaming_ = false;
    bool forceCustomCursor_ = false;
};

} // namespace ZAV
