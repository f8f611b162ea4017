#pragma once

#include "Helpers/LivePointer.h"
#include "Scripting/Binding/LiveObject.h"

#include <vector>

struct lua_State;

namespace ZAV {

class CObjectManager;
class CScreenObject;

// Decides which screen is the current one. Keeps the stack of the screens made current and not
// destroyed since, hands the object manager's focus to the current screen and takes it from the
// screen it covers; a stacked screen that is destroyed leaves the stack, saves its progress, and
// the screen below it becomes current again. The game manager derives from it. Owns no screen.
// Safe to delete before or after its screens: neither side is left pointing at the other.
// Main thread only.
class CScreenManager : public Lua::CLiveObject {
public:
    CScreenManager();
    // Every stacked screen forgets the manager; no screen is deleted (the object manager owns
    // them).
    virtual ~CScreenManager();
    CScreenManager(const CScreenManager&) = delete;
    CScreenManager& operator=(const CScreenManager&) = delete;

    // The engine calls it once, right after it made the manager.
    virtual void Init(lua_State*) {}

    // None is allowed: it only takes the focus from the current screen. A destroyed screen is
    // refused with an error line, and the current one stays.
    void SetCurrentScreen(CScreenObject* screen);
    CScreenObject* GetCurrentScreen() const { return currentScreen_.Get(); }
    // The uppermost screen that is not fading out to be destroyed; the bottom of the stack when
    // every screen is.
    CScreenObject* GetTopScreen();
    // The screens of the stack, oldest first; a screen may occur more than once.
    std::vector<CScreenObject*> GetScreenStack();
    // Installed on every stacked screen: Destroy reports here.
    void OnScreenDestroyed(CScreenObject* screen);

private:
    // True, after the error line, for a destroyed screen.
    static bool IsRefused(const CScreenObject* screen);
    // Screens deleted without Destroy leave the stack unnoticed; their entries read null.
    void DropDeletedScreens();

    // Not owned; oldest first.
    std::vector<CLivePointer<CScreenObject>> screenStack_;
    CLivePointer<CScreenObject> currentScreen_;
};

} // namespace ZAV
