#include "Management/Screens/ScreenManager.h"

#include "Engine/EngineServices.h"
#include "Engine/Object/ObjectManager.h"
#include "Engine/Screens/ScreenObject.h"
#include "Helpers/Log.h"

#include <algorithm>

namespace ZAV {

namespace {

// A screen on its way out (fading out after ScreenDestroy, or destroyed already) is never
// stopped, resumed or given the focus again.
bool IsLeaving(const CScreenObject& screen)
{
    return screen.IsDestroy() || screen.IsDestroyed();
}

// None while the engine has no object manager: before start-up, and while the object manager
// itself is going at shut-down and destroys the screens, when no screen is to be woken again.
CObjectManager* FocusOwner()
{
    return GetEngineServices().GetObjectManager();
}

} // namespace

CScreenManager::CScreenManager() = default;

CScreenManager::~CScreenManager()
{
    for (const CLivePointer<CScreenObject>& entry : screenStack_)
        if (CScreenObject* screen = entry.Get())
            screen->SetOnDestroyCallback(nullptr);
}

void CScreenManager::DropDeletedScreens()
{
    screenStack_.erase(std::remove_if(screenStack_.begin(), screenStack_.end(),
                                      [](const CLivePointer<CScreenObject>& entry) { return !entry; }),
                       screenStack_.end());
}

std::vector<CScreenObject*> CScreenManager::GetScreenStack()
{
    DropDeletedScreens();
    std::vector<CScreenObject*> screens;
    screens.reserve(screenStack_.size());
    for (const CLivePointer<CScreenObject>& entry : screenStack_)
        screens.push_back(entry.Get());
    return screens;
}

CScreenObject* CScreenManager::GetTopScreen()
{
    CScreenObject* top = currentScreen_.Get();
    if (!top)
        return nullptr;
    DropDeletedScreens();
    for (auto entry = screenStack_.rbegin(); entry != screenStack_.rend() && top->IsDestroy(); ++entry)
        top = entry->Get();
    return top;
}

// A destroyed screen is deleted in the next update pass: made current, it would leave the game
// with no screen that takes the focus.
bool CScreenManager::IsRefused(const CScreenObject* screen)
{
    if (!screen || !screen->IsDestroyed())
        return false;
    CLog::GetInstance().Error("SetCurrentScreen: " + screen->GetName() +
                              " is destroyed; the current screen stays current");
    return true;
}

void CScreenManager::SetCurrentScreen(CScreenObject* screen)
{
    CScreenObject* current = currentScreen_.Get();
    if (screen == current || IsRefused(screen))
        return;
    if (current) {
        CScreenObject* top = GetTopScreen();
        if (top != screen) {
            if (top == current) {
                if (CObjectManager* objects = FocusOwner()) {
                    objects->RemoveFromFocusStack(top);
                    // The covered screen's callbacks may have destroyed the new one meanwhile:
                    // refused as well, and the current screen has the focus again.
                    if (IsRefused(screen)) {
                        if (!IsLeaving(*current))
                            objects->SetFocus(current);
                        return;
                    }
                }
            } else if (!IsLeaving(*top)) {
                // The current screen fades out to be destroyed; the one it uncovered stays still.
                top->Stop();
            }
        }
    }
    currentScreen_.Reset(screen);
    if (!screen)
        return;
    DropDeletedScreens();
    // A screen made current again while others lie above it is stacked a second time.
    if (screenStack_.empty() || screenStack_.back().Get() != screen)
        screenStack_.emplace_back(screen);
    screen->SetOnDestroyCallback([this](CScreenObject* destroyed) { OnScreenDestroyed(destroyed); });
    if (!IsLeaving(*screen))
        if (CObjectManager* objects = FocusOwner())
            objects->SetFocus(screen);
}

void CScreenManager::OnScreenDestroyed(CScreenObject* screen)
{
    screenStack_.erase(std::remove_if(screenStack_.begin(), screenStack_.end(),
                                      [screen](const CLivePointer<CScreenObject>& entry) {
                                          return !entry || entry.Get() == screen;
                                      }),
                       screenStack_.end());
    screen->SetOnDestroyCallback(nullptr);
    screen->SaveProgress();
    if (currentScreen_.Get() != screen)
        return;
    currentScreen_.Reset(nullptr);
    // The destroyed screen still tops the object manager's focus stack: it loses the focus
    // first, then the screen below gets it.
    DropDeletedScreens();
    if (!screenStack_.empty())
        SetCurrentScreen(screenStack_.back().Get());
}

} // namespace ZAV
