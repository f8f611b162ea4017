#pragma once

#include "Engine/Object/Object.h"
#include "Helpers/LivePointer.h"
#include "core/nreMath.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV {

class CScriptInvokeProvider;
class CScriptInvokeProviderManager;
class CTextObject;
class IWidgetListener;

// The base of everything that takes mouse or keyboard input: a hit rectangle in virtual-screen
// coordinates, the mouse-over state, the state of both mouse buttons, a key shortcut, the
// actions run when the widget is activated, three interface sounds, an optional tooltip and a
// listener told about mouse-over changes and actions.
//
// Each frame every widget settles, against all others of widgetList, whether the mouse is over
// it: the visible, unpaused widget drawn on top among those hit wins, unless one holds the mouse.
// The winner turns presses and releases into OnLeftButton / OnRightButton; a release over the
// widget after a press on it sends the action.
class CWidgetObject : public CObject {
public:
    // Shift, Ctrl and Alt in a shortcut's modifier mask.
    static constexpr int kShiftModifier = 0x1;
    static constexpr int kCtrlModifier = 0x2;
    static constexpr int kAltModifier = 0x4;

    // Neither registers the widget in widgetList nor hands it to the object manager: the
    // factories do both.
    explicit CWidgetObject(IWidgetListener* listener = nullptr);
    ~CWidgetObject() override;

    // Registers the widget in widgetList.
    void Init() override;
    void OnPauseChanged() override;
    // The rectangle follows the widget and its parents when they move.
    void OnPositionChanged() override;
    void Update(float dt, InputContext& input) override;

    // The class's own reaction to entering and leaving; nothing here.
    virtual void SetMouseOver(bool over);
    // On a release over the widget of a press that began on it: the action.
    virtual void OnLeftButton(bool down);
    virtual void OnRightButton(bool down);
    // Active, not destroyed, not paused, enabled and hit-testable.
    virtual bool IsWidgetEnabled() const;
    // Whether the widget, where it is hit, keeps the pointer from what lies behind it.
    virtual bool KeepsPointerFromBehind() const { return IsWidgetEnabled(); }
    // The rectangle, edges included; never while the hit test is ignored, the rectangle is
    // unset, or the pointer is neither over the window nor captured by it.
    virtual bool HitTest(float x, float y);
    virtual void RefreshMouseOver();
    // What this entry of widgetList lets take the pointer at the point besides the widget's own
    // rectangle: a scripted screen's registered object there; none here.
    virtual CObject* GetObjectTakingPointer(float x, float y);

    void SetRect(float x, float y, float width, float height);
    const nreRect& GetRect() const { return rect_; }
    bool IsRectSet() const { return !rect_.IsClean(); }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    // Calls nest: two ignores need two releases; the counter never goes below 0.
    void SetIgnoreHitTest(bool ignore);
    bool IsHitTestIgnored() const { return ignoreHitTestCounter_ > 0; }
    void SetActionSound(const std::string& name) { actionSound_ = name; }
    void SetMouseOverSound(const std::string& name) { mouseOverSound_ = name; }
    void SetMouseOutSound(const std::string& name) { mouseOutSound_ = name; }
    // The key alone keeps the modifier mask.
    void SetKeyShortcut(int key) { keyShortcut_ = key; }
    void SetKeyShortcut(int key, int modifiers);
    int GetKeyShortcut() const { return keyShortcut_; }
    int GetKeyShortcutModifier() const { return keyShortcutModifier_; }
    bool IsMouseOver() const { return mouseOver_; }
    // Set while the widget holds the mouse (a dragged slider thumb): every other widget yields.
    void SetHoldsMouse(bool holds) { holdsMouse_ = holds; }
    bool IsHoldingMouse() const { return holdsMouse_; }
    bool IsLeftButtonPressed() const { return leftButtonPressed_; }
    bool IsRightButtonPressed() const { return rightButtonPressed_; }

    // Actions: the global function `name`, the method `name` of a script object, or a provider
    // that the list takes over (before the others when atFront; dropped after its first run
    // when once). Clearing from inside a running action stops the actions after it.
    void AddAction(const std::string& name);
    void AddAction(const std::string& name, const Lua::CRef& object);
    void AddAction(CScriptInvokeProvider* provider);
    void AddAction(CScriptInvokeProvider* provider, bool atFront, bool once);
    void ClearActions();
    CScriptInvokeProviderManager& GetActions() { return *actions_; }

    // Made on first use, hung under the widget, drawn on top and faded in while the mouse is over
    // the widget. The object manager owns it.
    CTextObject* GetTooltip();
    bool IsTooltipPresent() const { return tooltip_.Get() != nullptr; }

    IWidgetListener* GetListener() const { return listener_; }
    // The listener is going away: the widget stops reporting to it.
    void ForgetListener(const IWidgetListener* listener);

    // The sound, the listener around it and every action.
    void SendAction();
    void ProcessMouse(InputContext& input);
    // Sounds and listener of entering or leaving; nothing when the state does not change.
    void NotifyMouseOver(bool over);
    // The key went down this frame with exactly the shortcut's modifiers held.
    bool IsKeyShortcutPressed() const;

protected:
    // The rectangle test alone, as the widget's own HitTest makes it.
    bool HitTestRect(float x, float y) const;
    // Whether the pointer may hit anything: over the window, or captured by it.
    static bool IsPointerUsable();
    // Stops the sound and plays it once; nothing for an empty name.
    static void PlayInterfaceSound(const std::string& name);
    // Leaving, as the arbitration does it: the reaction, then sounds and listener.
    void LoseMouseOver();
    // The pointer is on the widget now and nothing in front of it takes the pointer there.
    bool IsPointerOnItInFront();
    void SetTooltipOpacityZero();

private:
    std::string actionSound_;
    std::string mouseOverSound_;
    std::string mouseOutSound_;
    nreRect rect_;              // clean until SetRect
    IWidgetListener* listener_; // not owned
    std::unique_ptr<CScriptInvokeProviderManager> actions_;
    // Owned by the object manager; a script may destroy it on its own.
    CLivePointer<CTextObject> tooltip_;
    float lastScreenX_ = 0.0f;
    float lastScreenY_ = 0.0f;
    int keyShortcut_ = 0;
    int keyShortcutModifier_ = 0;
    int ignoreHitTestCounter_ = 0;
    bool enabled_ = true;
    bool mouseOver_ = false;
    bool leftButtonPressed_ = false;
    bool rightButtonPressed_ = false;
    bool holdsMouse_ = false;
};

// Makes a widget, registers it in widgetList and hands it to the object manager; no parent.
// Null without an object manager.
CWidgetObject* CreateWidget(IWidgetListener* listener);

} // namespace ZAV
