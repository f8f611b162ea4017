#pragma once

namespace ZAV {

class CButtonObject;
class CWidgetObject;

// What a widget tells its owner (in practice the screen it belongs to). Every operation does
// nothing unless overridden.
class IWidgetListener {
public:
    virtual ~IWidgetListener() = default;

    virtual void OnBeforeSendWidgetAction(CWidgetObject*) {}
    virtual void OnAfterSendWidgetAction(CWidgetObject*) {}
    virtual void OnWidgetMouseEnter(CWidgetObject*) {}
    virtual void OnWidgetMouseLeave(CWidgetObject*) {}
};

// What a button tells its owner besides the widget events.
class IButtonListener : public virtual IWidgetListener {
public:
    virtual void OnButtonPress(CButtonObject*) {}
    virtual void OnButtonDepress(CButtonObject*) {}
    virtual void OnButtonMouseEnter(CButtonObject*) {}
    virtual void OnButtonMouseLeave(CButtonObject*) {}
};

} // namespace ZAV
