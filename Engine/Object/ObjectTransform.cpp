/*
 * Turns each object's local transform (position, z, angle, opacity, scale) into screen values by
 * walking up the parent chain. A quantity is combined with the parent's only when the parent
 * passes it to children and the child takes it from its parent. The getters recurse to the root,
 * and GetScreenTransform computes the same result with one walk. The screen setters do the
 * inverse: they solve for the local value, read the screen value back, and report any miss beyond
 * kScreenTolerance. The in-place attach and detach record the screen placement, change the parent,
 * and then restore that placement through these setters.
 */
#include "Engine/Object/Object.h"

#include "Engine/Object/ObjectModule.h"
#include "Helpers/Log.h"

#include <algorithm>
#include <cmath>

namespace ZAV {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegreesPerHalfTurn = 180.0f;
// The screen setters check their own result against the target within this.
constexpr float kScreenTolerance = 0.005f;

// Cosine and sine in double precision of the single-precision angle, rounded back: content is
// placed by exactly this arithmetic.
void CosSinOfDegrees(float degrees, float& c, float& s)
{
    // Degrees to radians; for example, 90 gives kPi/2.
    const float radians = degrees * kPi / kDegreesPerHalfTurn;
    c = static_cast<float>(std::cos(static_cast<double>(radians)));
    s = static_cast<float>(std::sin(static_cast<double>(radians)));
}

bool Missed(float target, float result)
{
    // Written as a negated "less than", so a NaN result also counts as a miss.
    return !(std::fabs(target - result) < kScreenTolerance);
}

// The placement that the in-place tree operations carry over.
struct SScreenPlacement {
    // Opacity is not part of this, so an in-place move keeps the object's local opacity rather
    // than its screen opacity.
    float x, y, z, scaleX, scaleY, angle;
};

SScreenPlacement PlacementOf(const CObject& object)
{
    return {object.GetScreenX(),      object.GetScreenY(),      object.GetScreenZ(),
            object.GetScreenScaleX(), object.GetScreenScaleY(), object.GetScreenAngle()};
}

void RestorePlacement(CObject& object, const SScreenPlacement& placement)
{
    object.SetScreenXY(placement.x, placement.y);
    object.SetScreenAngle(placement.angle);
    object.SetScreenScaleX(placement.scaleX);
    object.SetScreenScaleY(placement.scaleY);
    object.SetScreenZ(placement.z);
}

} // namespace

bool CObject::ParentPassesPosition() const
{
    // Each of these five checks needs three things together: a parent, the parent's
    // impactOnChildren flag for that quantity, and the child's own considerParent flag.
    return parent_ && parent_->impactOnChildrenPosition_ && considerParentPosition_;
}

bool CObject::ParentPassesZ() const
{
    return parent_ && parent_->impactOnChildrenZ_ && considerParentZ_;
}

bool CObject::ParentPassesAngle() const
{
    return parent_ && parent_->impactOnChildrenAngle_ && considerParentAngle_;
}

bool CObject::ParentPassesOpacity() const
{
    return parent_ && parent_->impactOnChildrenOpacity_ && considerParentOpacity_;
}

bool CObject::ParentPassesScale() const
{
    return parent_ && parent_->impactOnChildrenScale_ && considerParentScale_;
}

void CObject::ReportScreenMiss(const char* what, const char* quantity, float target, float result) const
{
    // The log line names the object, the operation, the target value and the value actually
    // reached.
    ReportError(kObjectModule, name_ + " - " + what + " failed. Target " + quantity + "=" +
                                   std::to_string(target) + ". Result " + quantity + "=" + std::to_string(result));
}

CObject::SParentFrame CObject::ParentFrame() const
{
    // When scale is not passed, the frame's scale fields keep their defaults; when angle is not
    // passed, the rotation is that of 0 degrees.
    SParentFrame frame;
    if (ParentPassesScale()) {
        frame.scaleX = parent_->GetScreenScaleX();
        frame.scaleY = parent_->GetScreenScaleY();
    }
    CosSinOfDegrees(ParentPassesAngle() ? parent_->GetScreenAngle() : 0.0f, frame.cos, frame.sin);
    return frame;
}

SScreenTransform CObject::GetScreenTransform() const
{
    SScreenTransform screen{x_, y_, angle_, scaleX_, scaleY_, opacity_};
    if (!parent_)
        return screen;
    // The same arithmetic as the single getters, with the parent's values computed once.
    const SScreenTransform parent = parent_->GetScreenTransform();
    const bool passesScale = ParentPassesScale();
    const bool passesAngle = ParentPassesAngle();
    if (passesScale) {
        screen.scaleX = scaleX_ * parent.scaleX;
        screen.scaleY = scaleY_ * parent.scaleY;
    }
    if (passesAngle)
        screen.angle = angle_ + parent.angle;
    if (ParentPassesOpacity())
        screen.opacity = opacity_ * parent.opacity;
    if (ParentPassesPosition()) {
        SParentFrame f;
        if (passesScale) {
            f.scaleX = parent.scaleX;
            f.scaleY = parent.scaleY;
        }
        CosSinOfDegrees(passesAngle ? parent.angle : 0.0f, f.cos, f.sin);
        // This rotates the parent-scaled local offset by the parent's angle and adds the parent's
        // position. For example, with the parent at (100,50), angle 90 and scale 2, a child at
        // (10,0) lands at (100,70).
        screen.x = f.cos * (x_ * f.scaleX) - f.sin * (y_ * f.scaleY) + parent.x;
        screen.y = f.cos * (y_ * f.scaleY) + f.sin * (x_ * f.scaleX) + parent.y;
    }
    return screen;
}

float CObject::GetScreenX() const
{
    if (!ParentPassesPosition())
        return x_;
    const SParentFrame f = ParentFrame();
    // This recurses through ParentFrame and the parent's GetScreenX, so its cost grows with the
    // depth of the tree.
    return f.cos * (x_ * f.scaleX) - f.sin * (y_ * f.scaleY) + parent_->GetScreenX();
}

float CObject::GetScreenY() const
{
    if (!ParentPassesPosition())
        return y_;
    const SParentFrame f = ParentFrame();
    return f.cos * (y_ * f.scaleY) + f.sin * (x_ * f.scaleX) + parent_->GetScreenY();
}

float CObject::GetScreenZ() const
{
    return ParentPassesZ() ? z_ + parent_->GetScreenZ() : z_;
}

float CObject::GetScreenAngle() const
{
    return ParentPassesAngle() ? angle_ + parent_->GetScreenAngle() : angle_;
}

float CObject::GetScreenOpacity() const
{
    return ParentPassesOpacity() ? opacity_ * parent_->GetScreenOpacity() : opacity_;
}

float CObject::GetScreenScaleX() const
{
    return ParentPassesScale() ? scaleX_ * parent_->GetScreenScaleX() : scaleX_;
}

float CObject::GetScreenScaleY() const
{
    return ParentPassesScale() ? scaleY_ * parent_->GetScreenScaleY() : scaleY_;
}

float CObject::GetScreenScale() const
{
    const float sx = GetScreenScaleX();
    const float sy = GetScreenScaleY();
    // The axis with the larger magnitude wins and keeps its sign, with ties going to x; for
    // example, sx=-3 and sy=2 give -3.
    return std::fabs(sx) >= std::fabs(sy) ? sx : sy;
}

float CObject::GetUnrotatedScreenX() const
{
    // Like GetScreenX but without rotation: the parent's unrotated x plus the local x times the
    // parent's screen scale.
    if (!ParentPassesPosition())
        return x_;
    const float sx = ParentPassesScale() ? parent_->GetScreenScaleX() : 1.0f;
    return parent_->GetUnrotatedScreenX() + x_ * sx;
}

float CObject::GetUnrotatedScreenY() const
{
    if (!ParentPassesPosition())
        return y_;
    const float sy = ParentPassesScale() ? parent_->GetScreenScaleY() : 1.0f;
    return parent_->GetUnrotatedScreenY() + y_ * sy;
}

void CObject::SetScreenXY(float x, float y)
{
    const float oldX = x_;
    const float oldY = y_;
    // When position is not passed, the screen position is the local position.
    if (!ParentPassesPosition()) {
        x_ = x;
        y_ = y;
    } else {
        bool checkX = true;
        bool checkY = true;
        float sx = ParentPassesScale() ? parent_->GetScreenScaleX() : 1.0f;
        float sy = ParentPassesScale() ? parent_->GetScreenScaleY() : 1.0f;
        // A parent squeezed to nothing has no inverse on that axis: the offset stays unscaled.
        if (sx == 0.0f) {
            sx = 1.0f;
            checkX = false;
        }
        if (sy == 0.0f) {
            sy = 1.0f;
            checkY = false;
        }
        const float angle = ParentPassesAngle() ? parent_->GetScreenAngle() : 0.0f;
        // The inverse of the getter: take away the parent's position, rotate by the negated parent
        // angle, then divide by the parent's scale. Continuing the earlier example, target
        // (100,70) gives dx=0 and dy=20, which leads back to (10,0).
        const float dx = x - parent_->GetScreenX();
        const float dy = y - parent_->GetScreenY();
        float c = 1.0f;
        float s = 0.0f;
        CosSinOfDegrees(-angle, c, s);
        x_ = (c * dx - s * dy) / sx;
        y_ = (c * dy + s * dx) / sy;
        // The read-back check is skipped on an axis whose scale was zero, because no local value
        // can reach that target there.
        if (checkX && Missed(x, GetScreenX()))
            ReportScreenMiss("SetScreenXY", "x", x, GetScreenX());
        if (checkY && Missed(y, GetScreenY()))
            ReportScreenMiss("SetScreenXY", "y", y, GetScreenY());
    }
    // Listeners are told only when a local coordinate actually changed.
    if (x_ != oldX || y_ != oldY)
        OnPositionChanged();
}

void CObject::SetScreenX(float x)
{
    // Keeps the current screen y, so only x is solved for.
    SetScreenXY(x, GetScreenY());
}

void CObject::SetScreenY(float y)
{
    SetScreenXY(GetScreenX(), y);
}

void CObject::SetScreenZ(float z)
{
    // The target z goes through FiniteOrderValue before anything else uses it.
    z = FiniteOrderValue(z, "z");
    if (!ParentPassesZ()) {
        SetZ(z);
        return;
    }
    const float old = z_;
    // The local z is the target minus the parent's screen z; for example, a target of 5 under a
    // parent at 2 gives a local z of 3.
    z_ = z - parent_->GetScreenZ();
    if (z_ != old)
        OnOrderChanged();
    if (Missed(z, GetScreenZ()))
        ReportScreenMiss("SetScreenZ", "z", z, GetScreenZ());
}

void CObject::SetScreenAngle(float degrees)
{
    if (!ParentPassesAngle()) {
        SetAngle(degrees);
        return;
    }
    const float old = angle_;
    // Subtracts the parent's screen angle; for example, a target of 30 under a parent at 90 gives
    // a local angle of -60.
    angle_ = degrees - parent_->GetScreenAngle();
    if (angle_ != old)
        OnAngleChanged();
    if (Missed(degrees, GetScreenAngle()))
        ReportScreenMiss("SetScreenAngle", "angle", degrees, GetScreenAngle());
}

float CObject::ScreenToLocalScale(float target, bool xAxis, const char* operation) const
{
    if (!ParentPassesScale())
        return target;
    const float inherited = xAxis ? parent_->GetScreenScaleX() : parent_->GetScreenScaleY();
    // A zero inherited scale has no inverse, so the local scale becomes 0 and no miss is reported.
    if (inherited == 0.0f)
        return 0.0f;
    // For example, a target of 1 under an inherited scale of 4 gives a local scale of 0.25; the
    // product is read back because float division may not round-trip exactly.
    const float local = target / inherited;
    const float result = local * inherited;
    if (Missed(target, result))
        ReportScreenMiss(operation, xAxis ? "scaleX" : "scaleY", target, result);
    return local;
}

void CObject::SetScreenScaleX(float scale)
{
    // Only x is solved for; the local scaleY_ is passed through unchanged.
    SetScaleXY(ScreenToLocalScale(scale, true, "SetScreenScaleX"), scaleY_);
}

void CObject::SetScreenScaleY(float scale)
{
    SetScaleXY(scaleX_, ScreenToLocalScale(scale, false, "SetScreenScaleY"));
}

void CObject::SetScreenScale(float scale)
{
    SetScaleXY(ScreenToLocalScale(scale, true, "SetScreenScale"),
               ScreenToLocalScale(scale, false, "SetScreenScale"));
}

void CObject::SetScreenOpacity(float opacity)
{
    // NaN becomes 0, and the value is clamped to the range [0,1] before anything else.
    const float target = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
    if (!ParentPassesOpacity()) {
        opacity_ = target;
        return;
    }
    const float inherited = parent_->GetScreenOpacity();
    // A zero inherited opacity cannot be divided out, so the target is stored as the local
    // opacity.
    if (inherited == 0.0f) {
        SetOpacity(target);
        return;
    }
    // For example, a target of 0.4 under an inherited 0.5 gives a local 0.8; the screen value is
    // then read back and checked.
    SetOpacity(target / inherited);
    if (Missed(target, GetScreenOpacity()))
        ReportScreenMiss("SetScreenOpacity", "opacity", target, GetScreenOpacity());
}

void CObject::DetachInPlace()
{
    // The screen placement is read before Detach, because afterwards the getters no longer see the
    // parent.
    const SScreenPlacement placement = PlacementOf(*this);
    Detach();
    RestorePlacement(*this, placement);
}

void CObject::AttachInPlace(CObject* target)
{
    // The same guards as AttachToDirectly, checked early so that nothing is recorded or restored
    // for an attach that would be refused.
    if (target == nullptr || target == this || target == parent_ || target->HasAncestor(this))
        return;
    const SScreenPlacement placement = PlacementOf(*this);
    // Attaches to the target's container object, which may differ from the target itself.
    AttachToDirectly(target->GetContainerObject());
    RestorePlacement(*this, placement);
}

} // namespace ZAV
