/*
 * Implements the game object. Construction adopts the animation and sets the opacity from the
 * animation's alpha. Each frame advances the animation while the object is visible, then moves the
 * attached particle systems. Drawing renders the sprite with the screen opacity folded into its
 * colour and then puts that colour back. A hot-spot change shifts the object so the picture keeps
 * its place, and hit tests and overlap checks go to pixel-level helpers with the sprite's
 * placement.
 */
#include "Engine/Widgets/GameObject.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Object/ObjectHitTest.h"
#include "Engine/Widgets/TextObject.h"
#include "Graphic/DrawingUtilities.h"
#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"

#include <cmath>
#include <memory>
#include <utility>

namespace ZAV {

namespace {

// Hot-spot moves below this are rounding, not a change.
constexpr float kHotSpotTolerance = 0.005f;
// Half the size of the cross that marks a highlighted object's place.
constexpr float kCrossHalfSize = 6.0f;
// Depth given to both lines of the highlight cross.
constexpr float kCrossDepth = 0.5f;

bool HasVisibleColor(const CAnimation* animation)
{
    // The top byte of an ARGB colour is alpha, so a colour at index 0 with alpha 0 counts as
    // invisible, and so does a missing animation.
    return animation != nullptr && (animation->GetColor(0) >> 24) != 0;
}

void StartPlaying(CAnimation* animation)
{
    // A speed of 0 or below leaves the animation unstarted.
    if (animation != nullptr && animation->GetSpeed() > 0.0f)
        animation->Play();
}

} // namespace

CGameObject::CGameObject(const std::string& name, CAnimation* animation, float x, float y, float z, float angle,
                         float scaleX, float scaleY)
    : animation_(AdoptWidgetAnimation(animation))
{
    SetName(name);
    // An object whose picture has zero alpha starts fully transparent; any other alpha gives full
    // opacity.
    SetOpacity(HasVisibleColor(animation) ? 1.0f : 0.0f);
    StartPlaying(animation);
    SetXY(x, y);
    SetZ(z);
    SetAngle(angle);
    SetScaleX(scaleX);
    SetScaleY(scaleY);
}

CGameObject::~CGameObject()
{
    // Every particle system is stopped, unowned and destroyed here, so none keeps pointing at this
    // object once it is gone.
    ResetParticleSystem();
}

void CGameObject::OnBeforeDelete()
{
    CObject::OnBeforeDelete();
    // Taken out first: the notice may set another one, or none.
    if (const std::function<void(CGameObject&)> notice = std::exchange(deletionNotice_, nullptr))
        notice(*this);
}

void CGameObject::SetAnimation(CAnimation* animation)
{
    // The same pointer again is neither adopted a second time nor restarted.
    if (animation == animation_.get())
        return;
    animation_ = AdoptWidgetAnimation(animation);
    StartPlaying(animation);
}

float CGameObject::GetHotX() const
{
    return animation_ ? animation_->GetHotX() : 0.0f;
}

float CGameObject::GetHotY() const
{
    return animation_ ? animation_->GetHotY() : 0.0f;
}

void CGameObject::SetHotSpot(float x, float y)
{
    if (!animation_)
        return;
    const float oldX = animation_->GetHotX();
    const float oldY = animation_->GetHotY();
    // For example, moving the hot spot from (10, 20) to (10.003, 20) stays under 0.005 on both
    // axes, so neither the animation nor the object changes.
    if (std::fabs(x - oldX) < kHotSpotTolerance && std::fabs(y - oldY) < kHotSpotTolerance)
        return;
    animation_->SetHotSpot(x, y);
    // The object moves by the hot-spot change, scaled and turned like the picture. With hot x
    // raised by 4, scaleX 2 and angle 0, the object moves 8 units right.
    MoveLocally(*this, (x - oldX) * GetScaleX(), (y - oldY) * GetScaleY(), GetAngle());
}

void CGameObject::MoveLocally(CObject& object, float dx, float dy, float angle)
{
    // This rotates (dx, dy) by the angle given in degrees: at 90 degrees, cos is 0 and sin is 1,
    // so (1, 0) becomes (0, 1).
    const float radians = angle * kDegreesToRadians;
    const float cosA = std::cos(radians);
    const float sinA = std::sin(radians);
    const float x = object.GetX() + dx * cosA - dy * sinA;
    const float y = object.GetY() + dx * sinA + dy * cosA;
    // SetXY is only called when the position really changes.
    if (x != object.GetX() || y != object.GetY())
        object.SetXY(x, y);
}

nreRect CGameObject::GetScreenBounds() const
{
    return animation_ ? GetSpriteScreenBounds(*animation_, GetSpritePlacement(*this)) : nreRect();
}

void CGameObject::SetIgnoreHitTest(bool ignore)
{
    // A false call at 0 is ignored, so the counter never goes negative and an extra false cannot
    // cancel a later true.
    if (ignore)
        ++ignoreHitTestCounter_;
    else if (ignoreHitTestCounter_ > 0)
        --ignoreHitTestCounter_;
}

CTextObject* CGameObject::GetTooltip()
{
    // When the stored pointer yields no tooltip, a new one is made for this object and stored, so
    // a lost tooltip is made again on the next request.
    if (CTextObject* tooltip = tooltip_.Get())
        return tooltip;
    CTextObject* tooltip = CreateTooltipTextObject(this);
    tooltip_.Reset(tooltip);
    return tooltip;
}

void CGameObject::Update(float dt, InputContext&)
{
    // The animation only advances while the object is visible; the particle systems follow the
    // object every frame regardless.
    if (animation_ && IsVisible())
        animation_->Update(dt);
    UpdateParticleSystems();
}

void CGameObject::Render()
{
    if (animation_)
        RenderAt(GetScreenTransform());
}

void CGameObject::RenderAt(const SScreenTransform& screen)
{
    if (!animation_)
        return;
    const SSpritePlacement placement{screen.x, screen.y, screen.angle, screen.scaleX, screen.scaleY};
    const uint32_t color = animation_->GetColor(0);
    // The engine animation hides the sprite's numeric colour setter behind its text form.
    nreSprite& sprite = *animation_;
    // The colour's alpha is scaled by the screen opacity for this draw only. The original is put
    // back right after, so the opacity does not pile up from frame to frame.
    sprite.SetColor(ScaleAlpha(color, screen.opacity));
    sprite.RenderEx(placement.x, placement.y, placement.angle * kDegreesToRadians, placement.scaleX,
                    placement.scaleY);
    sprite.SetColor(color);
    if (!highlighted_)
        return;
    WithPlatform([&](NRE& platform) {
        // The cross uses the sprite's colour with alpha forced to opaque: with d = 6, its two
        // diagonals run from (x-6, y-6) to (x+6, y+6) and from (x-6, y+6) to (x+6, y-6).
        const uint32_t crossColor = color | 0xFF000000u;
        const float x = placement.x;
        const float y = placement.y;
        const float d = kCrossHalfSize;
        platform.Gfx_RenderLine(x - d, y - d, x + d, y + d, crossColor, highlightBlendMode_, kCrossDepth);
        platform.Gfx_RenderLine(x - d, y + d, x + d, y - d, crossColor, highlightBlendMode_, kCrossDepth);
    });
}

CGameObject* CreateGameObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                              float angle, float scaleX, float scaleY)
{
    return ManageNewObject(std::make_unique<CGameObject>(name, animation, x, y, z, angle, scaleX, scaleY));
}

CGameObject* GetGameObjectAtPoint(float x, float y, const std::vector<CGameObject*>& objects)
{
    std::vector<SHitCandidate> candidates;
    candidates.reserve(objects.size());
    // Null entries are skipped. Each candidate carries its animation and whether hit tests
    // currently ignore it.
    for (CGameObject* object : objects)
        if (object != nullptr)
            candidates.push_back({object, object->GetAnimation(), object->IsHitTestIgnored()});
    return static_cast<CGameObject*>(GetObjectAtPoint(x, y, candidates));
}

bool IsIntersect(CGameObject* first, CGameObject* second, int alphaThreshold)
{
    // The result is false when either object or either animation is missing; no pixel test runs
    // then.
    if (first == nullptr || second == nullptr || first->GetAnimation() == nullptr ||
        second->GetAnimation() == nullptr)
        return false;
    return IsIntersect(*first->GetAnimation(), GetSpritePlacement(*first), *second->GetAnimation(),
                       GetSpritePlacement(*second), alphaThreshold);
}

} // namespace ZAV
