/*
 * Runs a composition's time line and owns its layers. Play, PlayFrom and the Rewind overloads
 * first resolve pending parent links and stretch layer effectors to the duration, then move every
 * layer. Update advances currentTime_ by speed times dt, steps the layers and, once the set
 * duration is reached, loops or ends the run and fires the end actions. Every pass over the layers
 * runs under a CLayerWalk, which counts nesting in layerWalks_. A removal requested during a walk,
 * or of a layer still in use, is queued in pendingRemovals_, and the layer is deleted once the
 * outermost walk ends and the layer is idle.
 */
#include "Engine/AE/AEComposition.h"

#include "Engine/AE/AEModule.h"
#include "Engine/EngineServices.h"
#include "Engine/Effectors/AEEffector.h"
#include "Engine/Object/ObjectManager.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"

#include <algorithm>
#include <string>

namespace ZAV {

namespace {

// Below this opacity the composition draws none of its layers.
constexpr float kInvisibleAlpha = 0.01f;

} // namespace

// The counter lets walks nest: an operation started inside one walk may open another, and removals
// wait until the count drops back to zero.
CAEComposition::CLayerWalk::CLayerWalk(CAEComposition& composition) : composition_(composition)
{
    ++composition_.layerWalks_;
}

CAEComposition::CLayerWalk::~CLayerWalk()
{
    // Only the outermost walk's end deletes queued layers; any that are still in use stay queued
    // for a later walk.
    if (--composition_.layerWalks_ == 0)
        composition_.DeletePendingRemovals();
}

template <class Operation>
void CAEComposition::ForEachLayer(Operation operation)
{
    // Example: with three layers, a layer appended at index 3 by an operation is not visited in
    // this walk.
    CLayerWalk walk(*this);
    // Layers added meanwhile wait for the next walk; removed ones stay allocated until it ends.
    const std::size_t count = layers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Indexing rather than iterators, because appends may reallocate layers_. Nothing is
        // erased while a walk lasts, so indices below count stay valid.
        CAELayer* layer = layers_[i].get();
        if (!IsRemovalPending(layer))
            operation(*layer);
    }
}

CAEComposition::CAEComposition() : CAELayer(nullptr, nullptr)
{
}

CAEComposition::~CAEComposition()
{
    endActions_.Clear();
    // Each owner link is cleared before Destroy, so CAELayer::Destroy does not call
    // LetGoOfDestroyedLayer back into this composition while it is being torn down.
    for (auto& layer : layers_) {
        layer->SetOwnerComposition(nullptr);
        layer->Destroy();
        layer.reset();
    }
    layers_.clear();
    parentInfo_.clear();
}

CAEComposition* CreateAEComposition()
{
    // Init ends with Stop, so a new composition does nothing until it is played.
    auto* composition = new CAEComposition();
    composition->Init();
    return composition;
}

void CAEComposition::Init()
{
    CAELayer::Init();
    Stop();
}

// Only a top-level composition registers with the object manager, and only once:
// registeredWithManager_ stops later attachments from adding it twice. A nested composition is
// updated and drawn by its owner instead. Without a manager the flag stays false, so a later
// attachment tries again.
void CAEComposition::OnAttached()
{
    CAELayer::OnAttached();
    if (registeredWithManager_)
        return;
    if (GetOwnerComposition()) {
        ReportError(kAECompositionModule,
                    GetName() + " - a composition inside another one stays out of the object manager.");
        return;
    }
    CObjectManager* manager = GetEngineServices().GetObjectManager();
    if (!manager) {
        ReportError(kAECompositionModule, GetName() + " - no object manager to take the composition.");
        return;
    }
    registeredWithManager_ = true;
    manager->AddObject(this);
}

// Checks run in order: the composition itself, a layer that already has an owner, a composition
// registered with the manager, then the chain of this composition's owners. Example: if A holds B,
// B.AddLayer(A) walks outer = B, then A, which equals nested, and is refused. Only the first
// refusal found is reported.
bool CAEComposition::CanAdopt(CAELayer* layer) const
{
    if (!ZAV_CHECK(kAECompositionModule, layer))
        return false;
    const char* refusal = nullptr;
    if (layer == this)
        refusal = " - a composition can't be its own layer.";
    else if (layer->GetOwnerComposition())
        refusal = " - layer belongs to a composition already.";
    else if (CAEComposition* nested = layer->AsComposition()) {
        if (nested->registeredWithManager_)
            refusal = " - composition is in the object tree and can't become a layer.";
        for (const CAEComposition* outer = this; outer && !refusal; outer = outer->GetOwnerComposition())
            if (outer == nested)
                refusal = " - composition holds this one and can't become its layer.";
    }
    if (refusal)
        ReportError(kAECompositionModule, layer->GetName() + refusal);
    return refusal == nullptr;
}

bool CAEComposition::AddLayer(CAELayer* layer)
{
    if (!CanAdopt(layer))
        return false;
    // The layer is linked and owned through layers_ only after CanAdopt passes; a refused layer
    // stays with the caller.
    layer->SetOwnerComposition(this);
    layers_.emplace_back(layer);
    return true;
}

void CAEComposition::RemoveLayer(CAELayer* layer)
{
    if (!ZAV_CHECK(kAECompositionModule, layer))
        return;
    // Layers held by other compositions and layers already queued are ignored, so repeated calls
    // queue nothing twice.
    if (!Holds(layer) || IsRemovalPending(layer))
        return;
    if (layerWalks_ == 0 && !layer->IsInUse()) {
        DeleteLayer(layer);
        return;
    }
    // The layer is queued before Destroy, so the LetGoOfDestroyedLayer call that Destroy makes
    // finds it pending and adds nothing.
    pendingRemovals_.push_back(layer);
    // Its effectors stop writing to it; the owner link stays, so that no other composition
    // takes it while this one still holds it.
    layer->Destroy();
}

void CAEComposition::LetGoOfDestroyedLayer(CAELayer* layer)
{
    // Called from inside the layer's own Destroy, so this only queues the layer and never deletes
    // it.
    if (Holds(layer) && !IsRemovalPending(layer))
        pendingRemovals_.push_back(layer);
}

bool CAEComposition::Holds(const CAELayer* layer) const
{
    return std::any_of(layers_.begin(), layers_.end(), [layer](const auto& own) { return own.get() == layer; });
}

bool CAEComposition::IsInUse() const
{
    // A composition counts as in use while a walk over its layers runs or any of its layers is in
    // use, so a composition that owns it defers deleting it.
    if (layerWalks_ > 0 || CAELayer::IsInUse())
        return true;
    return std::any_of(layers_.begin(), layers_.end(), [](const auto& layer) { return layer->IsInUse(); });
}

bool CAEComposition::IsRemovalPending(const CAELayer* layer) const
{
    return std::find(pendingRemovals_.begin(), pendingRemovals_.end(), layer) != pendingRemovals_.end();
}

void CAEComposition::DeletePendingRemovals()
{
    std::vector<CAELayer*> removals;
    // The queue is swapped into a local list, and layers still in use are pushed back into the
    // emptied member for a later walk.
    removals.swap(pendingRemovals_);
    for (CAELayer* layer : removals) {
        if (layer->IsInUse())
            pendingRemovals_.push_back(layer);
        else
            DeleteLayer(layer);
    }
}

void CAEComposition::DeleteLayer(CAELayer* layer)
{
    const auto found =
        std::find_if(layers_.begin(), layers_.end(), [layer](const auto& own) { return own.get() == layer; });
    if (found == layers_.end())
        return;
    // The layer is taken out of layers_ before Destroy, and its owner link is cleared so Destroy
    // does not queue it again. The local unique_ptr deletes the layer when this function returns.
    std::unique_ptr<CAELayer> owned = std::move(*found);
    layers_.erase(found);
    // The layer's own destruction clears the links of the layers that name it as parent.
    owned->SetOwnerComposition(nullptr);
    owned->Destroy();
}

void CAEComposition::RegisterParentInfo(const std::string& child, const std::string& parent)
{
    // Empty names and a layer naming itself are ignored. A later call for the same child replaces
    // the earlier parent.
    if (child.empty() || parent.empty() || child == parent)
        return;
    parentInfo_[child] = parent;
}

void CAEComposition::ResolveParentLinks()
{
    if (parentInfo_.empty())
        return;
    std::unordered_map<std::string, std::string> links;
    // The map is emptied before resolving, so each registration is tried once: a name that is not
    // found is reported and dropped, not retried on the next play, update or draw.
    links.swap(parentInfo_);
    for (const auto& [childName, parentName] : links) {
        CAELayer* child = GetLayerByName(childName);
        CAELayer* parent = GetLayerByName(parentName);
        if (child && parent)
            child->SetParentLayer(parent);
        else
            ReportError(kAECompositionModule, "No parent or child!");
    }
}

void CAEComposition::SetDuration(float duration)
{
    // A refused duration changes neither duration_ nor durationSet_. Only an accepted duration
    // lets Update end the run.
    if (!IsInRunRange(duration, kRunDurationRange, kAECompositionModule, GetName(), "duration"))
        return;
    duration_ = duration;
    durationSet_ = true;
}

void CAEComposition::SetSpeed(float speed)
{
    if (IsInRunRange(speed, kRunSpeedRange, kAECompositionModule, GetName(), "speed"))
        speed_ = speed;
}

void CAEComposition::ApplyDuration()
{
    if (!durationSet_)
        return;
    // No layer effector may end before the composition does. A layer whose effector a script
    // destroyed plays without one.
    ForEachLayer([this](CAELayer& layer) {
        if (CAEEffector* effector = layer.GetEffector())
            effector->SetTotalTime(std::max(effector->GetTotalTime(), duration_));
    });
}

void CAEComposition::Play()
{
    // Links and durations are settled before anything is rewound, so the rewind already sees the
    // stretched effector times.
    ResolveParentLinks();
    ApplyDuration();
    CAELayer::Rewind(false);
    ForEachLayer([](CAELayer& layer) { layer.Rewind(false); });
    currentTime_ = 0.0f;
    Go();
}

void CAEComposition::PlayFrom(float time)
{
    if (!IsInRunRange(time, kRunTimeRange, kAECompositionModule, GetName(), "time"))
        return;
    // Unlike Play, this also clears the pause flag. Rewind then clamps currentTime_ to the
    // duration.
    currentTime_ = time;
    ResolveParentLinks();
    ApplyDuration();
    Rewind(time);
    compositionPaused_ = false;
    Go();
}

void CAEComposition::Resume()
{
    if (compositionPaused_)
        compositionPaused_ = false;
    else
        Play();
}

void CAEComposition::Rewind(float time)
{
    if (!IsInRunRange(time, kRunTimeRange, kAECompositionModule, GetName(), "time"))
        return;
    CAELayer::Rewind(time);
    float layerTime = time;
    // As a layer of another composition, the own layers count from the start of its life.
    if (const CAEEffector* effector = GetEffector(); effector && effector->HasLifeTime())
        layerTime = std::max(0.0f, std::min(time - effector->GetLifeTimeStart(), effector->GetLifeTimeEnd()));
    ForEachLayer([layerTime](CAELayer& layer) { layer.Rewind(layerTime); });
    currentTime_ = std::min(time, duration_);
}

void CAEComposition::Rewind(bool toEnd)
{
    CAELayer::Rewind(toEnd);
    ForEachLayer([toEnd](CAELayer& layer) { layer.Rewind(toEnd); });
    currentTime_ = toEnd ? duration_ : 0.0f;
}

void CAEComposition::Update(float dt, InputContext& input)
{
    // A paused composition skips even its own effector. An invisible one still runs its effector,
    // but neither advances time nor updates its layers.
    if (compositionPaused_)
        return;
    CAELayer::Update(dt, input);
    if (!IsLayerVisible())
        return;
    // Layers receive the scaled step: speed 2 with dt 0.016 moves them 0.032.
    const float step = speed_ * dt;
    // Without a set duration, currentTime_ stays where it is and the run never ends here.
    if (durationSet_)
        currentTime_ = std::min(currentTime_ + step, duration_);
    ResolveParentLinks();
    UpdateLayers(step, input);
    // Exact equality holds because the min above yields duration_ itself once the sum reaches it.
    if (durationSet_ && currentTime_ == duration_)
        EndRun();
}

void CAEComposition::UpdateLayers(float step, InputContext& input)
{
    ForEachLayer([this, step, &input](CAELayer& layer) {
        // Paused and destroyed layers are skipped. The effectors run first and may remove the
        // layer through a script, so the pending check sits between the two calls.
        if (layer.IsPaused() || layer.IsDestroyed())
            return;
        layer.UpdateEffectors(step);
        if (!IsRemovalPending(&layer))
            layer.Update(step, input);
    });
}

void CAEComposition::EndRun()
{
    // A cyclic run restarts its layers and continues without end actions. Otherwise the
    // composition is destroyed, or stopped with its end visibility, and the end actions run in
    // both cases.
    if (cyclic_) {
        ForEachLayer([](CAELayer& layer) { layer.Rewind(false); });
        currentTime_ = 0.0f;
        Go();
        return;
    }
    if (destroysOnEnd_) {
        Destroy();
    } else {
        Stop();
        SetVisible(visibleOnEnd_);
    }
    endActions_.InvokeAll(this);
}

void CAEComposition::Render()
{
    ResolveParentLinks();
    UpdateTransform();
    const float alpha = GetLayerAlpha();
    const bool takesParentOpacity = IsConsiderParentOpacity();
    const float opacity = (takesParentOpacity ? GetScreenOpacity() : GetOpacity()) * alpha;
    // Example: alpha 0.5 with a screen opacity of 0.01 gives 0.005, which is below 0.01, so
    // nothing is drawn.
    if (alpha < kInvisibleAlpha || (takesParentOpacity && opacity < kInvisibleAlpha))
        return;
    CObjectManager* manager = GetEngineServices().GetObjectManager();
    CLayerWalk walk(*this);
    // The first layer ends on top.
    for (std::size_t i = layers_.size(); i-- > 0;) {
        CAELayer* layer = layers_[i].get();
        if (!layer->IsLayerVisible() || layer->IsDestroyed() || IsRemovalPending(layer))
            continue;
        // The combined opacity and the composition's blend colour overwrite each layer's own
        // values.
        if (takesParentOpacity)
            layer->SetLayerAlpha(opacity);
        if (GetBlendColor())
            layer->SetBlendColor(*GetBlendColor());
        if (manager)
            manager->RenderObject(layer);
        else
            layer->Render();
    }
}

void CAEComposition::SetVisible(bool visible)
{
    bool changed = false;
    // A composition nested in another or parented to a layer uses the layer visibility flag; a
    // top-level one uses the object's visibility.
    if (GetParentLayer() || GetOwnerComposition()) {
        changed = IsLayerVisible() != visible;
        CAELayer::SetVisible(visible);
    } else {
        const bool wasShown = IsVisible();
        CObject::SetVisible(visible);
        changed = IsVisible() != wasShown;
    }
    // Layers refresh their videos only when visibility actually changed.
    if (changed)
        ForEachLayer([visible](CAELayer& layer) { layer.RefreshVideoOnShow(visible); });
}

void CAEComposition::SetShader(const std::string& name)
{
    ForEachLayer([&name](CAELayer& layer) { layer.SetShader(name); });
}

void CAEComposition::SetClippingRect(float x, float y, float width, float height)
{
    CObject::SetClippingRect(x, y, width, height);
    // Every layer gets the same rectangle, except a layer that is the parent of this composition's
    // parent object.
    ForEachLayer([&](CAELayer& layer) {
        if (!GetParent() || GetParent()->GetParent() != &layer)
            layer.SetClippingRect(x, y, width, height);
    });
}

void CAEComposition::ResetClippingRect()
{
    CObject::ResetClippingRect();
    ForEachLayer([this](CAELayer& layer) {
        if (!GetParent() || GetParent()->GetParent() != &layer)
            layer.ResetClippingRect();
    });
}

void CAEComposition::ResetPendingState()
{
    CAELayer::ResetPendingState();
    // Movies inside the layers would otherwise run their end actions into the dying screen.
    ForEachLayer([](CAELayer& layer) { layer.ResetPendingState(); });
    // The end actions are cleared after the layers have reset.
    endActions_.Clear();
}

} // namespace ZAV
