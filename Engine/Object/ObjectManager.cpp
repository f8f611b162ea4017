#include "Engine/Object/ObjectManager.h"

#include "Engine/EngineServices.h"
#include "Engine/Object/Object.h"
#include "Helpers/Log.h"

#include <algorithm>
#include <iterator>

namespace ZAV {

namespace {

constexpr std::string_view kObjectManagerModule = ZAV_LOG_MODULE("Engine/Object/ObjectManager");

// The sort key of one object, computed once per sort: the layer and the screen z walk up the
// parent chain, which a comparison-by-comparison sort would repeat for every comparison.
struct SOrderKey {
    float layer;
    float z;
    CObject* object;
};

void SortByRenderOrder(std::vector<CObject*>& list)
{
    std::vector<SOrderKey> keys;
    keys.reserve(list.size());
    for (CObject* object : list)
        keys.push_back({object->GetLayer(), object->GetScreenZ(), object});
    std::stable_sort(keys.begin(), keys.end(), [](const SOrderKey& a, const SOrderKey& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.z < b.z;
    });
    for (std::size_t i = 0; i < keys.size(); ++i)
        list[i] = keys[i].object;
}

bool Contains(const std::vector<CObject*>& list, const CObject* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

} // namespace

CObjectManager::CObjectManager()
{
    objects_.reserve(kReservedObjects);
    renderList_.reserve(kReservedObjects);
    pendingObjects_.reserve(kReservedObjects);
    renderPass_.reserve(kReservedObjects);
}

CObjectManager::~CObjectManager()
{
    std::vector<CObject*> all = objects_;
    all.insert(all.end(), pendingObjects_.begin(), pendingObjects_.end());
    for (CObject* object : all)
        object->Destroy();
    for (CObject* object : all)
        object->OnBeforeDelete();
    for (CObject* object : objects_)
        delete object;
    for (CObject* object : pendingObjects_)
        delete object;
}

void CObjectManager::AddObject(CObject* object)
{
    pendingObjects_.push_back(object);
    object->OnAddedToManager();
    CObjectOwnerAccess::Adopt(*object, *this);
    if (object->IsDestroyed())
        destroyedSinceSweep_ = true;
    objectsNeedSort_ = true;
}

void CObjectManager::DeleteWhenIdle(std::unique_ptr<CObject> object)
{
    object->Destroy();
    released_.push_back(std::move(object));
}

void CObjectManager::RequestSort()
{
    renderListNeedsSort_ = true;
    objectsNeedSort_ = true;
}

void CObjectManager::Update(float dt)
{
    DeleteDestroyedObjects();
    DeleteIdleReleasedObjects();
    TakeInPendingObjects();
    if (objectsNeedSort_) {
        SortByRenderOrder(objects_);
        objectsNeedSort_ = false;
    }
    UpdateObjects(dt);
}

void CObjectManager::DeleteDestroyedObjects()
{
    if (!destroyedSinceSweep_)
        return;
    // Cleared first: objects destroyed by the notifications below are found by the next sweep.
    destroyedSinceSweep_ = false;
    std::vector<CObject*> dying;
    for (CObject* object : objects_)
        if (object->IsDestroyed())
            dying.push_back(object);
    if (dying.empty())
        return;
    // Focus notifications and the last words of the dying may destroy more objects; those wait
    // for the next pass. The last words may also put a dying object back on the focus stack.
    for (CObject* object : dying) {
        CObjectOwnerAccess::MarkBeingDeleted(*object);
        RemoveFromFocusStackCompletely(object);
    }
    // An object's last words come before those of the parts its destruction took with it (a
    // scene's before its panel's), while every one of them is still whole.
    std::stable_sort(dying.begin(), dying.end(), [](const CObject* a, const CObject* b) {
        return a->GetDestructionOrder() < b->GetDestructionOrder();
    });
    for (CObject* object : dying)
        object->OnBeforeDelete();
    const auto leaving = [](const CObject* object) { return CObjectOwnerAccess::IsBeingDeleted(*object); };
    focusStack_.erase(std::remove_if(focusStack_.begin(), focusStack_.end(), leaving), focusStack_.end());
    renderList_.erase(std::remove_if(renderList_.begin(), renderList_.end(), leaving), renderList_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), leaving), objects_.end());
    for (CObject* object : dying)
        delete object;
}

void CObjectManager::DeleteIdleReleasedObjects()
{
    // Deleting one may release others (a layer's movie, its children's handles): they wait.
    std::vector<std::unique_ptr<CObject>> idle;
    for (auto& object : released_)
        if (!object->IsInUse())
            idle.push_back(std::move(object));
    std::erase(released_, nullptr);
}

void CObjectManager::TakeInPendingObjects()
{
    if (pendingObjects_.empty())
        return;
    // Objects added while the new ones are taken in wait for the next pass.
    std::vector<CObject*> incoming;
    incoming.swap(pendingObjects_);
    for (CObject* object : incoming) {
        objects_.push_back(object);
        // Destroyed while pending: the last sweep did not see it.
        if (object->IsDestroyed())
            destroyedSinceSweep_ = true;
        object->UpdateRenderState();
    }
    incoming.clear();
    if (pendingObjects_.empty())
        pendingObjects_.swap(incoming);
}

void CObjectManager::UpdateObjects(float dt)
{
    const bool appInactive = GetEngineServices().GetRunState() == IEngineServices::kRunStateInactive;
    InputContext input;
    // Objects never leave the list during the pass: destruction only marks them, and new
    // objects wait in the pending list.
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        CObject* object = objects_[i];
        if (appInactive && !object->IsUpdatedWhenAppInactive())
            continue;
        if (!object->IsActive() || object->IsDestroyed())
            continue;
        if (!object->IsPaused()) {
            object->UpdateEffectors(dt);
            if (!object->IsDestroyed())
                object->Update(dt, input);
        } else if (object->GetParent() && !object->GetParent()->IsPaused()) {
            // Stopped by its own flag only: its effectors go on.
            object->UpdateEffectors(dt);
        }
    }
}

void CObjectManager::Render()
{
    if (renderListNeedsSort_) {
        SortByRenderOrder(renderList_);
        renderListNeedsSort_ = false;
    }
    if (GetEngineServices().IsSameZRenderReorderEnabled())
        ReorderSameZ();
    renderPass_.assign(renderList_.begin(), renderList_.end());
    for (CObject* object : renderPass_)
        if (!object->IsDestroyed() && object->IsInRenderList())
            RenderObject(object);
}

void CObjectManager::RenderObject(CObject* object)
{
    const SScreenTransform screen = object->GetScreenTransform();
    if (screen.opacity == 0.0f || screen.scaleX == 0.0f || screen.scaleY == 0.0f)
        return;
    // The pop must match the push even when the object changes its rectangle while it draws.
    const CRenderClipper clipper = object->GetClipper();
    clipper.Push();
    object->RenderAt(screen);
    clipper.Pop();
}

void CObjectManager::OnObjectRenderStateChanged(CObject* object)
{
    const bool renderable = object->IsRenderable();
    if (renderable == object->IsInRenderList())
        return;
    if (renderable)
        AddToRenderList(object);
    else
        RemoveFromRenderList(object);
}

void CObjectManager::AddToRenderList(CObject* object)
{
    // The flag says exactly whether the list holds the object.
    if (object->IsInRenderList())
        return;
    renderList_.push_back(object);
    CObjectOwnerAccess::SetInRenderList(*object, true);
    renderListNeedsSort_ = true;
}

void CObjectManager::RemoveFromRenderList(CObject* object)
{
    if (!object->IsInRenderList())
        return;
    CObjectOwnerAccess::SetInRenderList(*object, false);
    const auto found = std::find(renderList_.begin(), renderList_.end(), object);
    if (found != renderList_.end())
        renderList_.erase(found);
}

void CObjectManager::ReorderSameZ()
{
    for (std::size_t i = 0; i + 1 < renderList_.size(); ++i) {
        CObject* a = renderList_[i];
        CObject* b = renderList_[i + 1];
        if (a->GetLayer() == b->GetLayer() && a->GetScreenZ() == b->GetScreenZ())
            std::swap(renderList_[i], renderList_[i + 1]);
    }
}

bool CObjectManager::IsManaged(const CObject* object) const
{
    return Contains(objects_, object) || Contains(pendingObjects_, object);
}

void CObjectManager::SetFocus(CObject* object)
{
    if (!IsManaged(object))
        ReportError(kObjectManagerModule, "Attempt to set focus to the object that is not in CObjectManager.");
    if (!focusStack_.empty())
        focusStack_.back()->OnFocusLost();
    focusStack_.push_back(object);
    object->OnFocusGained();
}

void CObjectManager::RemoveFromFocusStack(CObject* object)
{
    if (focusStack_.empty())
        return;
    if (focusStack_.back() == object) {
        object->OnFocusLost();
        // The notification may have changed the stack.
        const auto top = std::find(focusStack_.rbegin(), focusStack_.rend(), object);
        if (top == focusStack_.rend())
            return;
        focusStack_.erase(std::next(top).base());
        if (!focusStack_.empty())
            focusStack_.back()->OnFocusGained();
        return;
    }
    const auto found = std::find(focusStack_.begin(), focusStack_.end(), object);
    if (found != focusStack_.end())
        focusStack_.erase(found);
}

void CObjectManager::RemoveFromFocusStackCompletely(CObject* object)
{
    // Notifications could push the object again and again; the last resort is a silent erase.
    for (std::size_t tries = focusStack_.size() + 1; tries > 0 && Contains(focusStack_, object); --tries)
        RemoveFromFocusStack(object);
    focusStack_.erase(std::remove(focusStack_.begin(), focusStack_.end(), object), focusStack_.end());
}

void CObjectManager::NotifyFocusLost()
{
    if (!focusStack_.empty())
        focusStack_.back()->OnFocusLost();
}

void CObjectManager::NotifyAppFocusLost()
{
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count && i < objects_.size(); ++i)
        objects_[i]->OnAppFocusLost();
}

void CObjectManager::NotifyAppFocusGained()
{
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count && i < objects_.size(); ++i)
        objects_[i]->OnAppFocusGained();
    if (!focusStack_.empty())
        focusStack_.back()->OnFocusGained();
}

} // namespace ZAV
