#pragma once

#include "Engine/AE/AELayer.h"
#include "Engine/Object/EndActions.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZAV {

// A stack of layers played on one time line: the composition advances and draws its layers
// itself, links them to parent layers by name, runs for a set duration at a speed, loops or
// ends (destroyed, or paused and shown or hidden) and then runs its end actions. A composition
// is a layer too, so compositions nest. Created paused and outside the object tree; the first
// attachment to a parent object hands it to the object manager.
class CAEComposition : public CAELayer {
public:
    CAEComposition();
    ~CAEComposition() override;

    void Init() override;
    void OnAttached() override;
    void SetClippingRect(float x, float y, float width, float height) override;
    void ResetClippingRect() override;
    void ResetPendingState() override;
    void Update(float dt, InputContext& input) override;
    void Render() override;
    float GetSpeed() const override { return speed_; }
    void Rewind(float time) override;
    void Rewind(bool toEnd) override;
    void SetVisible(bool visible) override;
    void SetShader(const std::string& name) override;
    CAEComposition* AsComposition() override { return this; }
    // A layer in use must outlive the operation that runs: the composition deletes it later.
    bool IsInUse() const override;

    // Layers. The composition owns a layer once added; a layer that another composition (or
    // this one) holds already, the composition itself and a composition that contains this one
    // are refused with an error line. Whether the composition took the layer.
    bool AddLayer(CAELayer* layer);
    // Deletes the layer. Inside the composition's own walk over its layers (a movie's end
    // action, for one), or while the layer is in use (its effector or callbacks run), the layer
    // is destroyed and stops taking part at once, and is deleted when a later walk ends.
    void RemoveLayer(CAELayer* layer);
    // A layer of the composition was destroyed (CAELayer::Destroy): it leaves the composition
    // as RemoveLayer's layers do, and is deleted when a later walk ends, never under the call
    // that destroys it.
    void LetGoOfDestroyedLayer(CAELayer* layer);
    CAELayer* GetLayerByName(const std::string& name) const;
    // Names joined with ":" through nested compositions ("intro:sky:cloud").
    CAELayer* GetLayerByFullName(const std::string& name) const;
    // Removed and destroyed layers are not named.
    std::vector<std::string> GetAllLayerFullNames() const;
    // Removed and destroyed layers are no longer counted.
    std::size_t GetLayerCount() const { return layers_.size() - pendingRemovals_.size(); }
    // The child layer gets the parent layer by name when the composition next plays, updates
    // or draws.
    void RegisterParentInfo(const std::string& child, const std::string& parent);

    // A duration or time that is not finite (SetDuration, PlayFrom, Rewind) is refused with an
    // error line: the run would never end.
    void SetDuration(float duration);
    float GetDuration() const { return duration_; }
    float GetPlayingTime() const { return duration_ / speed_; }
    // A speed that is not finite, or below 0, would keep the run from ever reaching its end: it
    // is refused with an error line and the speed kept.
    void SetSpeed(float speed);
    float GetCurrentTime() const { return currentTime_; }
    void SetCyclic(bool cyclic) { cyclic_ = cyclic; }
    bool IsCyclic() const { return cyclic_; }
    void SetDestroysOnEnd(bool destroys) { destroysOnEnd_ = destroys; }
    bool IsDestroysOnEnd() const { return destroysOnEnd_; }
    void SetVisibleOnEnd(bool visible) { visibleOnEnd_ = visible; }
    bool IsVisibleOnEnd() const { return visibleOnEnd_; }

    void Play();
    void PlayFrom(float time);
    void Pause() { compositionPaused_ = true; }
    // Continues a paused composition; one that is not paused plays from the start.
    void Resume();
    bool IsCompositionPaused() const { return compositionPaused_; }

    CEndActions& GetEndActions() { return endActions_; }
    void InvokeEndActions() { endActions_.InvokeAll(this); }

private:
    // Keeps layer removals waiting while the composition walks its layers: a layer whose own
    // operation runs a script must not be deleted under it. The walk's end deletes the waiting
    // layers that are no longer in use.
    class CLayerWalk {
    public:
        explicit CLayerWalk(CAEComposition& composition);
        ~CLayerWalk();
        CLayerWalk(const CLayerWalk&) = delete;
        CLayerWalk& operator=(const CLayerWalk&) = delete;

    private:
        CAEComposition& composition_;
    };

    // Runs the operation on every layer in the list as the walk begins; a layer removed
    // meanwhile is skipped.
    template <class Operation>
    void ForEachLayer(Operation operation);
    bool Holds(const CAELayer* layer) const;
    bool IsRemovalPending(const CAELayer* layer) const;
    void DeletePendingRemovals();
    void DeleteLayer(CAELayer* layer);
    bool CanAdopt(CAELayer* layer) const;
    void ResolveParentLinks();
    void ApplyDuration();
    void UpdateLayers(float step, InputContext& input);
    void EndRun();
    void AppendFullNames(const std::string& prefix, std::vector<std::string>& names) const;

    std::vector<std::unique_ptr<CAELayer>> layers_;
    std::unordered_map<std::string, std::string> parentInfo_; // child name -> parent name
    CEndActions endActions_;
    std::vector<CAELayer*> pendingRemovals_; // still in layers_ until a walk ends
    int layerWalks_ = 0;
    float duration_ = 1.0f;
    float currentTime_ = 0.0f;
    float speed_ = 1.0f;
    bool durationSet_ = false;
    bool cyclic_ = false;
    bool destroysOnEnd_ = true;
    bool visibleOnEnd_ = true;
    bool compositionPaused_ = false;
    bool registeredWithManager_ = false;
};

// A new composition, initialised and paused, outside the object tree.
CAEComposition* CreateAEComposition();

} // namespace ZAV
