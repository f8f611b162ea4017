/*
 * Keeps the parent/child links between objects and the flags that children inherit from their
 * ancestors. Attaching goes through AttachToDirectly, which refuses null targets, cycles, repeats
 * and destroyed objects, then detaches, links, and pushes clipping, sort, render and pause updates
 * down the subtree. The hidden, paused and updated-when-inactive checks each walk the ancestor
 * chain. StopChildren records the children it pauses in stoppedChildren_, so GoChildren resumes
 * only those. UpdateRenderState and OnPauseChanged spread through the subtree via NotifyChildren.
 */
#include "Engine/Object/Object.h"

#include "Engine/Object/ObjectModule.h"
#include "Helpers/Log.h"

#include <algorithm>

namespace ZAV {

namespace {

// Removes only the first match; an object that is not in the list leaves it unchanged.
void EraseFirst(std::vector<CObject*>& list, const CObject* object)
{
    const auto found = std::find(list.begin(), list.end(), object);
    if (found != list.end())
        list.erase(found);
}

} // namespace

void CObject::AttachToDirectly(CObject* newParent)
{
    // HasAncestor(this) on the new parent rejects attaching to one's own descendant, which would
    // make a loop in the tree.
    if (newParent == nullptr || newParent == this || newParent == parent_ || newParent->HasAncestor(this))
        return;
    // The destroyed one is deleted in the next update pass; the link would outlive it.
    if (newParent->destroyed_ || destroyed_) {
        ReportError(kObjectModule, GetFullName() + " - can't attach " +
                                       (destroyed_ ? "a destroyed object to " : "to destroyed object ") +
                                       newParent->GetFullName());
        return;
    }
    // Pause is inherited, so it is sampled before the parent changes; only a real change in the
    // result fires OnPauseChanged.
    const bool wasPaused = IsPaused();
    // Takes the object out of the old parent's child lists before it is linked to the new one.
    Detach();
    parent_ = newParent;
    newParent->children_.push_back(this);
    AssignClippingRect(newParent);
    OnAttached();
    // The layer and the screen z come down the tree: the object and its subtree take new places
    // in the draw and update orders.
    RequestSort();
    UpdateRenderState();
    if (IsPaused() != wasPaused)
        OnPauseChanged();
}

void CObject::AttachTo(CObject* target)
{
    if (target)
        AttachToDirectly(target->GetContainerObject());
}

void CObject::Detach()
{
    if (!parent_)
        return;
    EraseFirst(parent_->children_, this);
    // GoChildren must never reach a child that has left (and may be deleted by then).
    EraseFirst(parent_->stoppedChildren_, this);
    parent_ = nullptr;
    RequestSort();
}

bool CObject::HasAncestor(const CObject* object) const
{
    for (const CObject* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
        if (ancestor == object)
            return true;
    return false;
}

void CObject::DestroyChildren()
{
    // The loop only ends if Destroy takes each child out of children_.
    while (!children_.empty())
        children_.back()->Destroy();
}

void CObject::Hide()
{
    if (hidden_)
        return;
    hidden_ = true;
    UpdateRenderState();
}

void CObject::Show()
{
    if (!hidden_)
        return;
    hidden_ = false;
    UpdateRenderState();
}

void CObject::Stop()
{
    if (paused_)
        return;
    paused_ = true;
    OnPauseChanged();
}

void CObject::Go()
{
    if (!paused_)
        return;
    paused_ = false;
    OnPauseChanged();
}

void CObject::StopChildren()
{
    // Iterates over a snapshot, because Stop's notifications may change children_. A child that
    // was already paused, or that has left during the loop, is skipped, so GoChildren never
    // resumes a pause it did not cause.
    for (CObject* child : ChildrenSnapshot()) {
        if (child->paused_ || child->parent_ != this)
            continue;
        stoppedChildren_.push_back(child);
        child->Stop();
    }
}

void CObject::GoChildren()
{
    std::vector<CObject*> stopped;
    // The list is emptied before any Go call, so a StopChildren made from inside those calls
    // builds a fresh list.
    stopped.swap(stoppedChildren_);
    for (CObject* child : stopped)
        if (child->parent_ == this)
            child->Go();
}

void CObject::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    UpdateRenderState();
}

bool CObject::IsHidden() const
{
    for (const CObject* object = this; object; object = object->parent_)
        if (object->hidden_)
            return true;
    return false;
}

bool CObject::IsVisible() const
{
    return visible_ && !destroyed_ && !IsHidden();
}

bool CObject::IsRenderable() const
{
    return IsVisible();
}

bool CObject::IsPaused() const
{
    for (const CObject* object = this; object; object = object->parent_)
        if (object->paused_)
            return true;
    return false;
}

bool CObject::IsUpdatedWhenAppInactive() const
{
    for (const CObject* object = this; object; object = object->parent_)
        if (object->updatedWhenAppInactive_)
            return true;
    return false;
}

bool CObject::IsAcceptUserInput() const
{
    // Looks only at the object itself and its direct parent, not at ancestors further up.
    return acceptUserInput_ && (!parent_ || parent_->acceptUserInput_);
}

void CObject::UpdateRenderState()
{
    // The owner is told only when renderability differs from the object's current render-list
    // membership.
    if (owner_ && IsRenderable() != inRenderList_)
        owner_->OnObjectRenderStateChanged(this);
    NotifyChildren(&CObject::UpdateRenderState);
}

void CObject::OnPauseChanged()
{
    NotifyChildren(&CObject::OnPauseChanged);
}

} // namespace ZAV
