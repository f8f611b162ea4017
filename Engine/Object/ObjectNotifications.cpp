/*
 * Change notifications for position, order, scale and angle. Each one first runs the script
 * callbacks registered in propertyChangedCallbacks_, passing the property's name. It then repeats
 * the same notification on every child, which recurses down the tree. callbackRuns_ is held raised
 * while this runs, so IsBusy reports the object as busy.
 */
#include "Engine/Object/Object.h"

namespace ZAV {

namespace {

constexpr const char* kPositionProperty = "position";
constexpr const char* kOrderProperty = "order";
constexpr const char* kScaleProperty = "scale";
constexpr const char* kAngleProperty = "angle";

} // namespace

void CObject::AddScriptOnBasePropertyChangedCallback(const std::string& functionName)
{
    propertyChangedCallbacks_.AddProvider(functionName);
}

void CObject::AddScriptOnBasePropertyChangedCallback(const std::string& methodName, const Lua::CRef& object)
{
    propertyChangedCallbacks_.AddProvider(methodName, object);
}

void CObject::AddScriptOnBasePropertyChangedCallback(CScriptInvokeProvider* provider, bool atFront, bool once)
{
    propertyChangedCallbacks_.Add(provider, atFront, once);
}

void CObject::ClearScriptOnBasePropertyChangedCallbacks()
{
    propertyChangedCallbacks_.Clear();
}

void CObject::RunPropertyChangedCallbacks(const char* property)
{
    if (propertyChangedCallbacks_.IsEmpty())
        return;
    CObject* self = this;
    propertyChangedCallbacks_.InvokeAll(self, std::string(property));
}

void CObject::RequestSort()
{
    // An object without an owner has no lists to re-sort, so nothing happens.
    if (owner_)
        owner_->RequestSort();
}

void CObject::NotifyChildren(void (CObject::*notify)())
{
    if (children_.empty())
        return;
    // The loop works over a snapshot of the children. A child detached by an earlier callback
    // fails the parent check and is skipped.
    for (CObject* child : ChildrenSnapshot())
        if (child->parent_ == this)
            (child->*notify)();
}

void CObject::RunCallbacksThenNotifyChildren(const char* property, void (CObject::*notify)())
{
    // Most objects have neither: a change with nobody to hear it costs no more than the check.
    if (propertyChangedCallbacks_.IsEmpty() && children_.empty())
        return;
    // The counter is restored when the scope ends, however it ends, so callbackRuns_ cannot stay
    // raised after a callback fails.
    struct SRunScope {
        int& runs;
        explicit SRunScope(int& counter) : runs(++counter) {}
        ~SRunScope() { --runs; }
    } running(callbackRuns_);
    RunPropertyChangedCallbacks(property);
    NotifyChildren(notify);
}

void CObject::OnPositionChanged()
{
    RunCallbacksThenNotifyChildren(kPositionProperty, &CObject::OnPositionChanged);
}

void CObject::OnOrderChanged()
{
    // The sort is requested before any callback runs, so the request is made even if a callback
    // destroys or moves the object.
    RequestSort();
    RunCallbacksThenNotifyChildren(kOrderProperty, &CObject::OnOrderChanged);
}

void CObject::OnScaleChanged()
{
    RunCallbacksThenNotifyChildren(kScaleProperty, &CObject::OnScaleChanged);
}

void CObject::OnAngleChanged()
{
    RunCallbacksThenNotifyChildren(kAngleProperty, &CObject::OnAngleChanged);
}

} // namespace ZAV
