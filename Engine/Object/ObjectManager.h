#pragma once

#include "Engine/Object/ObjectOwner.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace ZAV {

// Owns every live object. Once per frame its update pass deletes the objects destroyed since the
// last pass, takes in the new ones and updates the rest (effectors, then the object's own
// Update); its render pass draws the renderable objects in render order (layer, then screen z;
// equal ones keep their order), each inside its clip rectangle. Also keeps the focus stack that
// screens use for modal behaviour. Main thread only.
class CObjectManager final : public IObjectOwner {
public:
    // A reserve, not a limit: the usual screen never reallocates during a frame.
    static constexpr std::size_t kReservedObjects = 512;

    CObjectManager();
    ~CObjectManager();
    CObjectManager(const CObjectManager&) = delete;
    CObjectManager& operator=(const CObjectManager&) = delete;

    // The object belongs to the manager from now on; it joins the next update pass.
    void AddObject(CObject* object);
    // An object that is not in the manager, let go of by its owner while one of its operations
    // runs: destroyed now, deleted by the first update pass after it is no longer in use.
    void DeleteWhenIdle(std::unique_ptr<CObject> object);
    void Update(float dt);
    void Render();
    void RenderObject(CObject* object);

    void SetFocus(CObject* object);
    void RemoveFromFocusStack(CObject* object);
    // The top of the focus stack, null when empty.
    CObject* GetFocus() const { return focusStack_.empty() ? nullptr : focusStack_.back(); }
    void NotifyFocusLost();
    void NotifyAppFocusLost();
    void NotifyAppFocusGained();

    void OnObjectRenderStateChanged(CObject* object) override;
    void AddToRenderList(CObject* object);
    void RemoveFromRenderList(CObject* object);
    // Each run of neighbours with equal layer and screen z turns by one: its first moves last.
    void ReorderSameZ();
    // An order changed somewhere: both lists are sorted again before their next pass.
    void RequestSort() override;
    // One of the manager's objects was destroyed: the next update looks for the dead.
    void NoteDestroyed() override { destroyedSinceSweep_ = true; }

    const std::vector<CObject*>& GetObjects() const { return objects_; }
    const std::vector<CObject*>& GetPendingObjects() const { return pendingObjects_; }
    const std::vector<CObject*>& GetRenderList() const { return renderList_; }
    const std::vector<CObject*>& GetFocusStack() const { return focusStack_; }
    // The object is one of the manager's, managed or pending.
    bool IsManaged(const CObject* object) const;
    // Managed and pending objects together.
    std::size_t GetObjectCount() const { return objects_.size() + pendingObjects_.size(); }

private:
    void DeleteDestroyedObjects();
    void DeleteIdleReleasedObjects();
    void TakeInPendingObjects();
    void UpdateObjects(float dt);
    // Every occurrence: a deleted object must not stay on the stack.
    void RemoveFromFocusStackCompletely(CObject* object);

    std::vector<CObject*> objects_;        // owned
    std::vector<CObject*> renderList_;     // not owned
    std::vector<CObject*> pendingObjects_; // owned
    std::vector<std::unique_ptr<CObject>> released_;
    std::vector<CObject*> focusStack_; // not owned; the last entry is the top
    // The render list as the render pass began: a Render that shows, hides or destroys other
    // objects can neither skip nor repeat one.
    std::vector<CObject*> renderPass_;
    bool renderListNeedsSort_ = false;
    bool objectsNeedSort_ = false;
    // Most frames destroy nothing, and then no pass over every object is needed to find out.
    bool destroyedSinceSweep_ = false;
};

} // namespace ZAV
