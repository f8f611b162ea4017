#pragma once

#include "Engine/AE/AELayerMovie.h"
#include "Engine/AE/AEMatrix.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Object/Object.h"
#include "core/nreQuad.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZAV {

class CAEComposition;
class CAEEffector;

// One picture of a layered composition: an engine animation or a movie drawn through a quad of
// its own, moved, turned, scaled and faded by its own layer effector on the composition's time
// line, anchored at a hot spot and optionally following a parent layer. Layers are not in the
// object manager: the composition that holds them updates and draws them.
class CAELayer : public CObject {
public:
    // The layer owns its source. Only one may be given (a composition has none); with both, the
    // animation is the one shown.
    CAELayer(std::unique_ptr<CAnimation> animation, std::unique_ptr<IAELayerMovie> movie);
    ~CAELayer() override;

    // Makes the layer effector; run once after construction.
    void Init() override;
    // A plain layer has no clip rectangle of its own.
    void SetClippingRect(float x, float y, float width, float height) override;
    void ResetPendingState() override;
    // A destroyed layer is no longer its composition's: the composition lets it go and deletes
    // it at the end of its next walk over its layers.
    void Destroy() override;
    void Update(float dt, InputContext& input) override;
    void Render() override;

    virtual float GetSpeed() const { return 1.0f; }
    // Moves the layer to a time of its composition.
    virtual void Rewind(float time);
    virtual void Rewind(bool toEnd);
    virtual void SetVisible(bool visible) { layerVisible_ = visible; }
    virtual void SetShader(const std::string& name);
    virtual CAEComposition* AsComposition() { return nullptr; }

    CAnimation* GetAnimation() const { return animation_.get(); }
    IAELayerMovie* GetVideo() const { return movie_.get(); }
    using CObject::GetEffector;
    CAEEffector* GetEffector() const { return effector_; }

    CAELayer* GetParentLayer() const { return parentLayer_; }
    // A link that would make the layer its own ancestor is refused with an error line.
    void SetParentLayer(CAELayer* parent);

    void SetHotSpot(float x, float y);
    void SetBlendMode(int blend);
    void SetBlendColor(uint32_t argb) { blendColor_ = argb; }
    const std::optional<uint32_t>& GetBlendColor() const { return blendColor_; }
    void SetFrameSynchronizationActive(bool active) { frameSynchronizationActive_ = active; }
    float GetLayerAlpha() const { return layerAlpha_; }
    void SetLayerAlpha(float alpha) { layerAlpha_ = alpha; }
    bool IsLayerVisible() const { return layerVisible_; }

    // The composition whose layer list holds this layer; null for a free one.
    CAEComposition* GetOwnerComposition() const { return ownerComposition_; }
    void SetOwnerComposition(CAEComposition* owner) { ownerComposition_ = owner; }

    // The transform of the layer and its parent layers, and the quad drawn with it.
    void UpdateTransform();
    const SAEMatrix& GetWorldMatrix() const { return worldMatrix_; }
    const nreQuad& GetQuad() const { return quad_; }

    // The composition's visibility changed: a shown movie displays its current frame at once
    // and starts again with the next update.
    void RefreshVideoOnShow(bool shown);
    void StopVideo();
    void PauseVideo();

protected:
    // The frame of a synchronised, non-looping animation follows the effector's time.
    void SyncAnimationFrame();
    void PlayVideo(bool waitForFrames);
    void SyncTextureCoords();

private:
    // The layer effector is in the object's effector list, under the same rules as every other
    // effector, but runs inside the layer's own update.
    bool DrivesEffectorItself(const CEffector& effector) const override;
    void OnEffectorRetired(const CEffector& effector) override;
    void DetachLinkedChildren();
    bool HasSource() const { return animation_ || movie_; }
    // The source's local quad; false when there is nothing to draw.
    bool SourceQuad(nreQuad& quad);
    int MovieFrameAt(float time);

    nreQuad quad_;
    bool hasQuad_ = false;
    std::optional<uint32_t> blendColor_;
    float hotSpotX_ = 0.0f;
    float hotSpotY_ = 0.0f;
    std::unique_ptr<CAnimation> animation_;
    std::unique_ptr<IAELayerMovie> movie_;
    CAEEffector* effector_ = nullptr; // owned by the object's effector list; null once it left
    CAELayer* parentLayer_ = nullptr; // not owned
    // The layers that name this one as parent (not owned): their links are cleared when it goes.
    std::vector<CAELayer*> linkedChildren_;
    CAEComposition* ownerComposition_ = nullptr; // not owned
    SAEMatrix worldMatrix_;
    SAEMatrix localMatrix_;
    float layerAlpha_ = 1.0f;
    bool layerVisible_ = true;
    bool frameSynchronizationActive_ = false;
};

} // namespace ZAV
