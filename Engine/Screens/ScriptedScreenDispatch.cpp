// How a scripted screen turns what happens to it into method calls on its script instance:
// showing and hiding, focus, the frame, the mouse and the registered object under it, buttons
// and wheel, and the reports of its widgets and buttons.

#include "Engine/EngineServices.h"
#include "Engine/Screens/ScriptedScreen.h"
#include "Engine/Screens/ScriptedScreenCalls.h"
#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/GameObject.h"
#include "Engine/Widgets/TextObject.h"
#include "Engine/Widgets/WidgetInput.h"
#include "Engine/Widgets/WidgetList.h"
#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"

namespace ZAV {

namespace {

// The signed total of the frame's wheel notches; 0 without a platform instance.
int FrameWheelNotches()
{
    return WithPlatform(0, [](NRE& platform) { return platform.Input_GetMouseWheel(); });
}

void ClearTooltip(CGameObject& object)
{
    if (!object.IsTooltipPresent())
        return;
    CTextObject* tooltip = object.GetTooltip();
    if (tooltip->GetOpacity() != 0.0f)
        tooltip->SetOpacity(0.0f);
}

bool IsShuttingDown()
{
    return GetEngineServices().GetRunState() == IEngineServices::kRunStateShuttingDown;
}

} // namespace

bool CScriptedScreen::IsRunning() const
{
    return IsActive() && !IsDestroyed() && !IsPaused();
}

void CScriptedScreen::Update(float dt, InputContext& input)
{
    CScreenObject::Update(dt, input);
    // The fade may have paused or destroyed the screen.
    if (!IsRunning())
        return;
    // Any callback may destroy the screen; a destroyed one hears nothing more of the frame.
    const bool allowed = AskScript("MouseCallbacksAllowed");
    mouseCallbacksAllowed_ = allowed;
    if (IsDestroyed())
        return;
    if (allowed) {
        ProcessMouseMove(dt, input);
        if (IsDestroyed())
            return;
    }
    CallScript("OnUpdate", dt);
    // The update may have paused the screen too.
    if (IsPaused() || IsDestroyed() || !allowed)
        return;
    // The screen reads the buttons itself, whichever widget took the mouse in this pass.
    if (IsKeyWentDown(nreKey::LButton))
        OnLeftMouseButton(true);
    else if (IsKeyWentUp(nreKey::LButton))
        OnLeftMouseButton(false);
    if (IsDestroyed())
        return;
    if (IsKeyWentDown(nreKey::RButton))
        OnRightMouseButton(true);
    else if (IsKeyWentUp(nreKey::RButton))
        OnRightMouseButton(false);
    if (IsDestroyed())
        return;
    if (const int notches = FrameWheelNotches(); notches != 0)
        OnMouseWheel(notches);
}

bool CScriptedScreen::IsMouseOverApplication() const
{
    const IEngineServices& engine = GetEngineServices();
    return engine.IsCursorInClientArea() || engine.IsMouseCaptured();
}

void CScriptedScreen::ProcessMouseMove(float dt, InputContext& input)
{
    const IEngineServices& engine = GetEngineServices();
    const nreVector position(engine.GetMouseX(), engine.GetMouseY());
    if (position.x != lastMousePosition_.x || position.y != lastMousePosition_.y) {
        CallScript("OnMouseMove", position, lastMousePosition_);
        if (IsDestroyed())
            return;
    }
    CGameObject* old = objectUnderMouse_.Get();
    if (!IsMouseOverApplication() || input.widget != nullptr) {
        objectUnderMouse_.Reset(nullptr);
    } else if (IsAcceptUserInput()) {
        // Found at the pointer now: what lies in front of the object here keeps the mouse from
        // it, whichever way the pointer came.
        CGameObject* hit = GetObjectInPosition(position.x, position.y);
        if (hit && hit->IsAcceptUserInput() && !IsCoveredForPointer(*hit, position.x, position.y)) {
            objectUnderMouse_.Reset(hit);
            // Widgets reached later in this pass leave the mouse alone.
            input.widget = hit;
        } else {
            objectUnderMouse_.Reset(nullptr);
        }
    }
    UpdateObjectUnderMouse(old, objectUnderMouse_.Get(), dt);
    lastMousePosition_ = position;
}

CObject* CScriptedScreen::GetObjectTakingPointer(float x, float y)
{
    if (!IsRunning() || !mouseCallbacksAllowed_ || !IsPointerUsable() || !IsAcceptUserInput())
        return nullptr;
    CGameObject* hit = GetObjectInPosition(x, y);
    return hit && hit->IsAcceptUserInput() ? hit : nullptr;
}

bool CScriptedScreen::IsCoveredForPointer(const CGameObject& object, float x, float y)
{
    return IsPointerTakenInFront(object, x, y);
}

void CScriptedScreen::EnterObject(CGameObject& object)
{
    CGameObject* entered = enteredObject_.Get();
    if (entered == &object)
        return;
    if (entered) {
        LeaveObject(*entered);
        if (IsDestroyed() || object.IsDestroyed())
            return;
    }
    enteredObject_.Reset(&object);
    // An object destroyed by other means than DeleteObject is gone before the next pointer
    // check could see it: its leave comes while the object manager deletes it. At shut-down the
    // game's scripts may be half gone, and hear nothing.
    object.SetDeletionNotice([screen = CLivePointer<CScriptedScreen>(this)](CGameObject& gone) {
        if (CScriptedScreen* owner = screen.Get(); owner && !IsShuttingDown())
            owner->DropObjectUnderMouse(gone);
    });
    CallScript("OnObjectMouseEnter", &object);
}

void CScriptedScreen::LeaveObject(CGameObject& object)
{
    if (enteredObject_.Get() == &object) {
        // Forgotten first: the callback may delete the object, or enter another.
        enteredObject_.Reset(nullptr);
        object.SetDeletionNotice(nullptr);
        CallScript("OnObjectMouseLeave", &object);
    }
    ClearTooltip(object);
}

void CScriptedScreen::DropObjectUnderMouse(CGameObject& object)
{
    if (objectUnderMouse_.Get() == &object)
        objectUnderMouse_.Reset(nullptr);
    LeaveObject(object);
}

// Each callback may destroy the screen, which then hears nothing more, or the object, which is
// then no longer entered.
void CScriptedScreen::UpdateObjectUnderMouse(CGameObject* old, CGameObject* current, float dt)
{
    if (current != old) {
        if (old)
            LeaveObject(*old);
        if (current && !IsDestroyed() && !current->IsDestroyed())
            EnterObject(*current);
    }
    if (IsDestroyed())
        return;
    if (current && !current->IsDestroyed()) {
        if (current->IsTooltipPresent()) {
            if (AskScript("CanUpdateCursorOverObject", current->GetName()))
                current->GetTooltip()->FadeInTooltip(dt, current->GetScreenBounds());
            else
                ClearTooltip(*current);
            if (IsDestroyed())
                return;
        }
        CallScript("OnUpdateCursorOverObject", current->GetName());
    } else if (CWidgetObject* widget = widgetUnderMouse_.Get()) {
        CallScript("OnUpdateCursorOverObject", widget->GetName());
    }
}

// The object is read again for the second call: the first may have deleted it, or destroyed
// the screen.
void CScriptedScreen::OnLeftMouseButton(bool down)
{
    if (CGameObject* object = objectUnderMouse_.Get())
        CallScript(down ? "OnObjectMouseDown" : "OnObjectMouseUp", object);
    if (!IsDestroyed())
        CallScript(down ? "OnMouseDown" : "OnMouseUp", objectUnderMouse_.Get());
}

void CScriptedScreen::OnRightMouseButton(bool down)
{
    if (CGameObject* object = objectUnderMouse_.Get())
        CallScript(down ? "OnObjectRightMouseDown" : "OnObjectRightMouseUp", object);
    if (!IsDestroyed())
        CallScript(down ? "OnRightMouseDown" : "OnRightMouseUp", objectUnderMouse_.Get());
}

void CScriptedScreen::OnMouseWheel(int notches)
{
    CallScript("OnMouseWheelRotate", notches, objectUnderMouse_.Get());
}

// Started through the virtual Show (the script method "Show"), the fade-in is reported;
// "ScreenShow" starts the same fade silently.
void CScriptedScreen::Show()
{
    ScreenShow();
    CallScript("OnShow");
}

// The fade flags and the pause stay as they are; the end of a fade-out never comes here.
void CScriptedScreen::Hide()
{
    CObject::Hide();
    CallScript("OnHide");
}

void CScriptedScreen::OnFocusGained()
{
    Go();
    // The object kept under the mouse is entered again, even if the mouse has moved meanwhile:
    // the next frame reports the leave.
    if (!IsDestroyed())
        UpdateObjectUnderMouse(nullptr, objectUnderMouse_.Get(), 0.0f);
    CallScript("OnGainFocus");
}

void CScriptedScreen::OnFocusLost()
{
    if (!IsDestroy())
        Stop();
    if (!IsDestroyed()) {
        // A leave without forgetting the object, so that regaining the focus enters it again.
        UpdateObjectUnderMouse(objectUnderMouse_.Get(), nullptr, 0.0f);
    } else if (CGameObject* object = objectUnderMouse_.Get()) {
        // A screen that goes still owes its script the leaves of what was under the mouse: what
        // the script chose on the entry (the hand cursor over a button) would outlive the screen.
        DropObjectUnderMouse(*object);
    }
    if (CWidgetObject* widget = widgetUnderMouse_.Get()) {
        widget->SetMouseOver(false);
        widgetUnderMouse_.Reset(nullptr);
        buttonUnderMouse_.Reset(nullptr);
    }
    CallScript("OnLostFocus");
}

void CScriptedScreen::OnWidgetMouseEnter(CWidgetObject* widget)
{
    widgetUnderMouse_.Reset(widget);
    buttonUnderMouse_.Reset(nullptr);
    CallScript("OnWidgetMouseEnter", widget);
}

// Whichever widget leaves, none is under the mouse afterwards.
void CScriptedScreen::OnWidgetMouseLeave(CWidgetObject* widget)
{
    widgetUnderMouse_.Reset(nullptr);
    buttonUnderMouse_.Reset(nullptr);
    CallScript("OnWidgetMouseLeave", widget);
}

void CScriptedScreen::OnButtonMouseEnter(CButtonObject* button)
{
    buttonUnderMouse_.Reset(button);
    CallScript("OnButtonMouseEnter", button);
}

void CScriptedScreen::OnButtonMouseLeave(CButtonObject* button)
{
    buttonUnderMouse_.Reset(nullptr);
    CallScript("OnButtonMouseLeave", button);
}

void CScriptedScreen::OnBeforeSendWidgetAction(CWidgetObject* widget)
{
    CallScript("OnBeforeSendWidgetAction", widget);
}

void CScriptedScreen::OnAfterSendWidgetAction(CWidgetObject* widget)
{
    CallScript("OnAfterSendWidgetAction", widget);
}

void CScriptedScreen::OnButtonPress(CButtonObject* button)
{
    CallScript("OnButtonPress", button);
}

void CScriptedScreen::OnButtonDepress(CButtonObject* button)
{
    CallScript("OnButtonDepress", button);
}

} // namespace ZAV
