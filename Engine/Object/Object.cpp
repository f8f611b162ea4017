/*
 * Holds the CObject code for names, named properties, clipping rectangles, destruction marking and
 * teardown. Destroy marks an object once, detaches it, numbers the destruction, tells the owner
 * and recurses into the children before dropping its effectors. The destructor then reports, and
 * unlinks, whatever Destroy should already have emptied.
 */
#include "Engine/Object/Object.h"

#include "Engine/Object/ObjectModule.h"
#include "Helpers/Log.h"

#include <cmath>

namespace ZAV {

namespace {

constexpr const char* kEmptyLabel = "[EMPTY]";

// GetProperty returns a reference, so a missing key needs a string that outlives the call.
const std::string& EmptyString()
{
    static const std::string empty;
    return empty;
}

} // namespace

CObject::CObject() = default;

CObject::~CObject()
{
    // Only an object attached after its Destroy could still hang in a tree; its parent must not
    // keep a link to freed memory.
    Detach();
    if (!children_.empty()) {
        ReportError(kObjectModule, name_ + " - object has undestroyed children.");
        // No link to a deleted object may remain.
        for (CObject* child : children_)
            child->parent_ = nullptr;
    }
    if (!effectors_.empty())
        ReportError(kObjectModule, name_ + " - object has undestroyed effectors.");
}

void CObject::SetName(const std::string& name)
{
    if (name.find(' ') != std::string::npos)
        ReportError(kObjectModule, name + " - name contains space(s).");
    name_ = name;
}

std::string CObject::GetFullName() const
{
    // For example, an unnamed child of a parent named root gives "root.[EMPTY]".
    const std::string label = name_.empty() ? std::string(kEmptyLabel) : name_;
    return parent_ ? parent_->GetFullName() + "." + label : label;
}

void CObject::Destroy()
{
    if (destroyed_)
        return;
    Detach();
    destroyed_ = true;
    // Main thread only, as is every destruction.
    static std::uint64_t destructions = 0;
    // The counter rises before the children loop below, so every child gets a higher number than
    // its parent.
    destructionOrder_ = ++destructions;
    if (owner_)
        owner_->NoteDestroyed();
    // The loop ends only because each child's Destroy takes it out of children_.
    while (!children_.empty())
        children_.back()->Destroy();
    DestroyEffectors();
}

void CObject::ResetPendingState()
{
    NotifyChildren(&CObject::ResetPendingState);
}

void CObject::Update(float, InputContext&)
{
}

void CObject::SetProperty(const std::string& key, const std::string& value)
{
    namedProperties_[key] = value;
}

const std::string& CObject::GetProperty(const std::string& key) const
{
    const auto found = namedProperties_.find(key);
    return found == namedProperties_.end() ? EmptyString() : found->second;
}

bool CObject::HasProperty(const std::string& key) const
{
    return namedProperties_.count(key) != 0;
}

void CObject::RemoveProperty(const std::string& key)
{
    if (namedProperties_.erase(key) == 0)
        ReportError(kObjectModule, "Trying to remove property that doesn't exists - " + key);
}

void CObject::SetClippingRect(float x, float y, float width, float height)
{
    clipper_.SetClippingRect(x, y, width, height);
    // Walks a copy and skips children that a nested call detached meanwhile; each child passes the
    // same rectangle down its own subtree.
    for (CObject* child : ChildrenSnapshot())
        if (child->parent_ == this)
            child->SetClippingRect(x, y, width, height);
}

void CObject::ResetClippingRect()
{
    clipper_.ResetClippingRect();
    for (CObject* child : ChildrenSnapshot())
        if (child->parent_ == this)
            child->ResetClippingRect();
}

void CObject::AssignClippingRect(const CObject* sourceObject)
{
    if (!ZAV_CHECK(kObjectModule, sourceObject))
        return;
    const nreRect& rect = sourceObject->GetClippingRect();
    // Otherwise the source's corners become an origin, a width and a height; abs keeps the width
    // and height non-negative whichever corner is larger.
    if (rect.IsClean())
        ResetClippingRect();
    else
        SetClippingRect(rect.x1, rect.y1, std::abs(rect.x2 - rect.x1), std::abs(rect.y2 - rect.y1));
}

} // namespace ZAV
