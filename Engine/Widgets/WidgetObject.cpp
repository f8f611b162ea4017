/*
 * Implements the base widget. Creation puts it into widgetList, which is the set that each
 * widget's ProcessMouse compares itself with to decide which widget owns the mouse. Update runs
 * once per frame with a shared InputContext. The first widget to claim input.widget stops later
 * widgets from doing mouse work in that pass, and input.shortcutTaken lets only one shortcut fire.
 * Button presses that start over the widget and end with a release while the mouse is still over
 * it become SendAction, which runs the sound, the listener hooks and the actions.
 */
#include "Engine/Widgets/WidgetObject.h"

#include "Audio/AudioManager.h"
#include "Engine/EngineServices.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Widgets/TextObject.h"
#include "Engine/Widgets/WidgetInput.h"
#include "Engine/Widgets/WidgetList.h"
#include "Engine/Widgets/WidgetListeners.h"
#include "Graphic/DrawingUtilities.h"
#include "Management/Invokers/ScriptInvokeProviderManager.h"

#include <algorithm>

namespace ZAV {

CWidgetObject::CWidgetObject(IWidgetListener* listener)
    : listener_(listener), actions_(std::make_unique<CScriptInvokeProviderManager>())
{
}

CWidgetObject::~CWidgetObject()
{
    // Unregistering on destruction keeps the per-frame arbitration from touching a freed widget.
    RemoveFromWidgetList(this);
}

void CWidgetObject::Init()
{
    AddToWidgetList(this);
}

void CWidgetObject::OnPauseChanged()
{
    CObject::OnPauseChanged();
    RefreshMouseOver();
}

void CWidgetObject::OnPositionChanged()
{
    CObject::OnPositionChanged();
    const float screenX = GetScreenX();
    const float screenY = GetScreenY();
    // The rectangle moves by how far the screen position changed since the last call or SetRect.
    // Example: screen x goes from 100 to 120, so x1 goes from 10 to 30. OffsetRect also orders the
    // corners.
    if (!rect_.IsClean())
        rect_ = OffsetRect(rect_, screenX - lastScreenX_, screenY - lastScreenY_);
    lastScreenX_ = screenX;
    lastScreenY_ = screenY;
}

void CWidgetObject::Update(float dt, InputContext& input)
{
    if (IsWidgetEnabled()) {
        // The shortcut is checked before the mouse. A widget that fires its shortcut returns early
        // and skips the tooltip reset at the end.
        if (IsKeyShortcutPressed() && !input.shortcutTaken) {
            SendAction();
            if (IsAcceptUserInput()) {
                input.widget = this;
                input.shortcutTaken = true;
            }
            return;
        }
        // When no widget has claimed the mouse yet, or this one has, this widget does the full
        // mouse arbitration.
        if (input.widget == nullptr || input.widget == this) {
            ProcessMouse(input);
            if (mouseOver_) {
                if (IsAcceptUserInput()) {
                    input.widget = this;
                    if (CTextObject* tooltip = tooltip_.Get())
                        tooltip->FadeInTooltip(dt, rect_);
                }
                return;
            }
        } else if (mouseOver_) {
            // Another object took the mouse earlier in this pass: no mouse work at all, but the
            // widget is over only while the pointer is on it and nothing in front takes it.
            if (IsPointerOnItInFront())
                return;
            LoseMouseOver();
        }
    }
    // Any path that does not keep the mouse over the widget hides its tooltip.
    SetTooltipOpacityZero();
}

void CWidgetObject::SetMouseOver(bool)
{
}

void CWidgetObject::OnLeftButton(bool down)
{
    // Paused and enabled are checked again because the release may arrive after either one changed
    // since the press.
    if (!down && !IsPaused() && enabled_ && leftButtonPressed_ && mouseOver_)
        SendAction();
}

void CWidgetObject::OnRightButton(bool)
{
}

bool CWidgetObject::IsWidgetEnabled() const
{
    return IsActive() && !IsDestroyed() && !IsPaused() && enabled_ && ignoreHitTestCounter_ == 0;
}

bool CWidgetObject::HitTest(float x, float y)
{
    return ignoreHitTestCounter_ == 0 && IsPointerUsable() && HitTestRect(x, y);
}

bool CWidgetObject::HitTestRect(float x, float y) const
{
    if (rect_.IsClean())
        return false;
    // Using min and max lets a rectangle given with x2 < x1 still hit. Edges count, so with x from
    // 10 to 50, x = 50 is a hit.
    return std::min(rect_.x1, rect_.x2) <= x && x <= std::max(rect_.x1, rect_.x2) &&
           std::min(rect_.y1, rect_.y2) <= y && y <= std::max(rect_.y1, rect_.y2);
}

bool CWidgetObject::IsPointerUsable()
{
    const IEngineServices& engine = GetEngineServices();
    return engine.IsCursorInClientArea() || engine.IsMouseCaptured();
}

void CWidgetObject::RefreshMouseOver()
{
    // A disabled or paused widget drops its pressed state, so a later release does not send an
    // action. Only the class's own reaction runs here; mouseOver_, the sounds and the listener
    // change through NotifyMouseOver.
    if (IsPaused() || !IsWidgetEnabled()) {
        SetTooltipOpacityZero();
        SetMouseOver(false);
        leftButtonPressed_ = false;
        rightButtonPressed_ = false;
        return;
    }
    const IEngineServices& engine = GetEngineServices();
    if (HitTest(engine.GetMouseX(), engine.GetMouseY()))
        SetMouseOver(true);
}

CObject* CWidgetObject::GetObjectTakingPointer(float, float)
{
    return nullptr;
}

void CWidgetObject::SetRect(float x, float y, float width, float height)
{
    // The current screen position is recorded as the base that OnPositionChanged measures movement
    // from.
    rect_ = nreRect(x, y, x + width, y + height);
    lastScreenX_ = GetScreenX();
    lastScreenY_ = GetScreenY();
}

void CWidgetObject::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    RefreshMouseOver();
}

void CWidgetObject::SetIgnoreHitTest(bool ignore)
{
    const int before = ignoreHitTestCounter_;
    ignoreHitTestCounter_ = std::max(0, ignoreHitTestCounter_ + (ignore ? 1 : -1));
    // A refresh happens only when the widget starts or stops being hit-testable. Example: 0 to 1
    // refreshes, 1 to 2 does not, 1 to 0 refreshes, and a release at 0 stays at 0 with no refresh.
    if ((before == 0) != (ignoreHitTestCounter_ == 0))
        RefreshMouseOver();
}

void CWidgetObject::SetKeyShortcut(int key, int modifiers)
{
    keyShortcut_ = key;
    keyShortcutModifier_ = modifiers;
}

void CWidgetObject::AddAction(const std::string& name)
{
    actions_->AddProvider(name);
}

void CWidgetObject::AddAction(const std::string& name, const Lua::CRef& object)
{
    actions_->AddProvider(name, object);
}

void CWidgetObject::AddAction(CScriptInvokeProvider* provider)
{
    actions_->Add(provider);
}

void CWidgetObject::AddAction(CScriptInvokeProvider* provider, bool atFront, bool once)
{
    actions_->Add(provider, atFront, once);
}

void CWidgetObject::ClearActions()
{
    actions_->Clear();
}

CTextObject* CWidgetObject::GetTooltip()
{
    // Once a script has destroyed the tooltip, the live pointer returns null and a new tooltip is
    // made.
    if (CTextObject* tooltip = tooltip_.Get())
        return tooltip;
    CTextObject* tooltip = CreateTooltipTextObject(this);
    tooltip_.Reset(tooltip);
    return tooltip;
}

void CWidgetObject::ForgetListener(const IWidgetListener* listener)
{
    if (listener_ == listener)
        listener_ = nullptr;
}

void CWidgetObject::SendAction()
{
    // Pause is not checked here; the shortcut path has already checked it through IsWidgetEnabled.
    if (!enabled_ || ignoreHitTestCounter_ > 0)
        return;
    PlayInterfaceSound(actionSound_);
    if (listener_)
        listener_->OnBeforeSendWidgetAction(this);
    actions_->InvokeAll(this);
    // An action may have destroyed the screen, which then forgot itself here.
    if (listener_)
        listener_->OnAfterSendWidgetAction(this);
}

void CWidgetObject::ProcessMouse(InputContext& input)
{
    const IEngineServices& engine = GetEngineServices();
    const float x = engine.GetMouseX();
    const float y = engine.GetMouseY();
    const bool takenByOther = input.widget != nullptr && input.widget != this;
    // Another widget's claim, or a miss, ends this widget's mouse-over, but the button-release
    // checks below still run.
    if (takenByOther || !HitTest(x, y)) {
        if (mouseOver_)
            LoseMouseOver();
    } else {
        // Walked by index: a listener called meanwhile may make or destroy widgets.
        for (std::size_t i = 0; i < widgetList.size(); ++i) {
            CWidgetObject* other = widgetList[i];
            if (other == this)
                continue;
            // An object of a screen drawn in front that takes the pointer here keeps it too.
            if (const CObject* taker = other->GetObjectTakingPointer(x, y); taker && IsRenderedBefore(*taker)) {
                if (mouseOver_)
                    LoseMouseOver();
                return;
            }
            // A widget holding the mouse, such as a dragged slider thumb, takes part even when it
            // is not hit. Hidden or paused widgets never take part.
            if (!(other->HitTest(x, y) || other->holdsMouse_) || other->IsPaused() || !other->IsVisible())
                continue;
            if (IsRenderedBefore(*other) || other->holdsMouse_) {
                if (mouseOver_)
                    LoseMouseOver();
                return;
            }
            // This widget is drawn over the other one, so the other one loses the mouse.
            if (other->mouseOver_)
                other->LoseMouseOver();
        }
        if (!mouseOver_) {
            // On entering, every other visible, unpaused widget still marked as over is cleared,
            // hit or not, so only one widget stays over.
            for (std::size_t i = 0; i < widgetList.size(); ++i) {
                CWidgetObject* other = widgetList[i];
                if (other != this && other->mouseOver_ && !other->IsPaused() && other->IsVisible())
                    other->LoseMouseOver();
            }
            SetMouseOver(true);
            NotifyMouseOver(true);
            if (IsAcceptUserInput())
                input.widget = this;
        }
        // Only a fresh key-down counts, so a button already held when the mouse arrives starts no
        // press.
        if (!leftButtonPressed_ && IsKeyWentDown(nreKey::LButton)) {
            OnLeftButton(true);
            leftButtonPressed_ = true;
            if (IsAcceptUserInput())
                input.widget = this;
        }
        if (!rightButtonPressed_ && IsKeyWentDown(nreKey::RButton)) {
            OnRightButton(true);
            rightButtonPressed_ = true;
            if (IsAcceptUserInput())
                input.widget = this;
        }
    }
    // Releases are handled even off the widget. A press also ends when the button is no longer
    // held, even if no key-up was reported this frame.
    if (leftButtonPressed_ && (IsKeyWentUp(nreKey::LButton) || !IsKeyHeld(nreKey::LButton))) {
        OnLeftButton(false);
        leftButtonPressed_ = false;
    }
    if (rightButtonPressed_ && (IsKeyWentUp(nreKey::RButton) || !IsKeyHeld(nreKey::RButton))) {
        OnRightButton(false);
        rightButtonPressed_ = false;
    }
}

void CWidgetObject::LoseMouseOver()
{
    SetMouseOver(false);
    NotifyMouseOver(false);
}

bool CWidgetObject::IsPointerOnItInFront()
{
    const IEngineServices& engine = GetEngineServices();
    const float x = engine.GetMouseX();
    const float y = engine.GetMouseY();
    return HitTest(x, y) && !IsPointerTakenInFront(*this, x, y);
}

void CWidgetObject::NotifyMouseOver(bool over)
{
    if (over == mouseOver_)
        return;
    mouseOver_ = over;
    // The listener is checked because ForgetListener may have cleared it.
    PlayInterfaceSound(over ? mouseOverSound_ : mouseOutSound_);
    if (listener_) {
        if (over)
            listener_->OnWidgetMouseEnter(this);
        else
            listener_->OnWidgetMouseLeave(this);
    }
}

bool CWidgetObject::IsKeyShortcutPressed() const
{
    if (keyShortcut_ == 0 || !IsKeyWentDown(keyShortcut_))
        return false;
    struct SModifier {
        int bit;
        int key;
    };
    // Every modifier must match the mask exactly. Example: with mask kCtrlModifier, the key with
    // Ctrl alone fires, but the key with Ctrl and Shift does not. A shortcut of 0 means none.
    for (const SModifier modifier :
         {SModifier{kShiftModifier, nreKey::Shift}, SModifier{kCtrlModifier, nreKey::Control},
          SModifier{kAltModifier, nreKey::Menu}}) {
        const bool wanted = (keyShortcutModifier_ & modifier.bit) != 0;
        if (IsKeyHeld(modifier.key) != wanted)
            return false;
    }
    return true;
}

void CWidgetObject::PlayInterfaceSound(const std::string& name)
{
    if (name.empty())
        return;
    // With no audio manager, no sound plays.
    if (CAudioManager* audio = CAudioManager::GetInstance()) {
        audio->StopSound(name);
        audio->PlaySoundTrack(name, false);
    }
}

void CWidgetObject::SetTooltipOpacityZero()
{
    CTextObject* tooltip = tooltip_.Get();
    if (tooltip && tooltip->GetOpacity() != 0.0f)
        tooltip->SetOpacity(0.0f);
}

CWidgetObject* CreateWidget(IWidgetListener* listener)
{
    auto widget = std::make_unique<CWidgetObject>(listener);
    // The widget is registered before ManageNewObject takes ownership. It gets no parent.
    AddToWidgetList(widget.get());
    return ManageNewObject(std::move(widget));
}

} // namespace ZAV
