#pragma once

#include "Engine/Object/Object.h"
#include "Engine/Object/ParticleSystemObject.h"
#include "Engine/Widgets/WidgetAnimation.h"
#include "Helpers/LivePointer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZAV {

class CAnimation;
class CTextObject;

// The picture-bearing object of a scripted screen or scene: shows one engine animation, is hit by
// the mouse pixel by pixel, can carry a tooltip, drags particle-system objects along and tints
// itself by the kind of area its name tells to show the active areas in the debug view.
class CGameObject : public CObject, public IParticleSystemOwner {
public:
    // Takes the animation over. Not handed to the object manager: the creator does that.
    CGameObject(const std::string& name, CAnimation* animation, float x, float y, float z, float angle,
                float scaleX, float scaleY);
    ~CGameObject() override;

    void Update(float dt, InputContext& input) override;
    void Render() override;
    void RenderAt(const SScreenTransform& screen) override;
    // Gives the notice below.
    void OnBeforeDelete() override;

    // Who must hear of the object's deletion while the object is still whole (the screen that
    // told its script the pointer came onto it); one at a time, an empty one for none.
    void SetDeletionNotice(std::function<void(CGameObject&)> notice) { deletionNotice_ = std::move(notice); }

    // Frees the previous animation; the new one starts playing when its speed is positive.
    void SetAnimation(CAnimation* animation);
    CAnimation* GetAnimation() const { return animation_.get(); }

    // Moves the hot spot and the object with it, so that the picture stays where it is.
    void SetHotSpot(float x, float y);
    float GetHotX() const;
    float GetHotY() const;

    // The picture's upright screen rectangle, turned and scaled as drawn; clean without a picture.
    nreRect GetScreenBounds() const;
    // Nested: each true needs its false before the object can be hit again.
    void SetIgnoreHitTest(bool ignore);
    bool IsHitTestIgnored() const { return ignoreHitTestCounter_ != 0; }

    // Made on the first request: an empty, transparent text object hung under this object.
    CTextObject* GetTooltip();
    bool IsTooltipPresent() const { return tooltip_.Get() != nullptr; }

    // A new particle-system object beside this object (under its parent, at its place) or under
    // it without a parent, kept deltaZ above it and fired at once. Null without an object manager.
    CParticleSystemObject* AddParticleSystem(const std::string& path, CAnimation* particleSprite,
                                             bool randomPlacement, float deltaZ);
    // Stops and kills the particles of one of this object's particle systems and destroys it;
    // one that is not attached here is left alone.
    void RemoveParticleSystem(CParticleSystemObject* particleSystem) override;
    void ResetParticleSystem();
    bool HasParticleSystem() const { return !particleSystems_.empty(); }
    const std::vector<CParticleSystemObject*>& GetParticleSystems() const { return particleSystems_; }
    void SetDeltaZParticleSystem(float deltaZ) { particleDeltaZ_ = deltaZ; }

    // On: the picture takes the colour of the object's area kind, or the hidden-object colour and
    // blend. Off: what was there comes back, unless a script changed it meanwhile.
    void SetAreaHighlight(bool on, bool hiddenObject);
    bool IsAreaHighlighted() const { return highlighted_; }

private:
    void UpdateParticleSystems();
    void MoveToRandomPointOfPicture(CParticleSystemObject& particleSystem);
    // Moves the local position by a vector given in the picture's unturned axes.
    static void MoveLocally(CObject& object, float dx, float dy, float angle);

    std::vector<CParticleSystemObject*> particleSystems_;
    std::function<void(CGameObject&)> deletionNotice_;
    WidgetAnimationPtr animation_;
    CLivePointer<CTextObject> tooltip_;
    uint32_t highlightColor_ = 0xFFFFFFFF;
    uint32_t savedColor_ = 0xFFFFFFFF;
    int highlightBlendMode_ = 3;
    int savedBlendMode_ = 2;
    int ignoreHitTestCounter_ = 0;
    float particleDeltaZ_ = 0.1f;
    bool randomParticlePlacement_ = false;
    bool highlighted_ = false;
};

// The highlight colour of the area kind that the name's prefix tells.
uint32_t GetAreaHighlightColor(const std::string& name);

// Makes one and hands it to the object manager (null without one; the animation is freed then).
CGameObject* CreateGameObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                              float angle, float scaleX, float scaleY);

// The game object under the screen point: of those hit on an opaque pixel, the one drawn last;
// of two drawn alike, the earlier in the list. Null for none.
CGameObject* GetGameObjectAtPoint(float x, float y, const std::vector<CGameObject*>& objects);

// Whether pixels of the two pictures whose alpha exceeds the threshold overlap as placed.
bool IsIntersect(CGameObject* first, CGameObject* second, int alphaThreshold);

} // namespace ZAV
