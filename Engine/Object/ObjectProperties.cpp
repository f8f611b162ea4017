/*
 * Setters for position, z, layer, angle, scale and opacity. All except opacity compare the new
 * value with the old one and notify only on a real change. z and layer are render sort keys, so
 * non-finite values are replaced with 0. GetLayer and IsRenderedBefore give the same ordering that
 * the manager's render sort uses.
 */
#include "Engine/Object/Object.h"

#include "Engine/Object/ObjectModule.h"
#include "Helpers/Log.h"

#include <algorithm>
#include <cmath>

namespace ZAV {

namespace {

constexpr float kHiddenLayer = -100.0f;
constexpr float kHiddenZ = -100000.0f;

} // namespace

// Only z and layer pass through here. A NaN sort key would make the manager's layer and z
// comparisons inconsistent.
float CObject::FiniteOrderValue(float value, const char* what) const
{
    if (std::isfinite(value))
        return value;
    ReportError(kObjectModule, name_ + " - " + what + " is not a finite number; 0 is used.");
    return 0.0f;
}

void CObject::SetX(float x)
{
    SetXY(x, y_);
}

void CObject::SetY(float y)
{
    SetXY(x_, y);
}

void CObject::SetXY(float x, float y)
{
    if (x == x_ && y == y_)
        return;
    x_ = x;
    y_ = y;
    OnPositionChanged();
}

void CObject::SetZ(float z)
{
    z = FiniteOrderValue(z, "z");
    if (z == z_)
        return;
    z_ = z;
    OnOrderChanged();
}

void CObject::SetLayer(float layer)
{
    layer = FiniteOrderValue(layer, "layer");
    if (layer == layer_)
        return;
    layer_ = layer;
    OnOrderChanged();
}

void CObject::SetAngle(float degrees)
{
    if (degrees == angle_)
        return;
    angle_ = degrees;
    OnAngleChanged();
}

void CObject::SetScaleX(float scale)
{
    SetScaleXY(scale, scaleY_);
}

void CObject::SetScaleY(float scale)
{
    SetScaleXY(scaleX_, scale);
}

void CObject::SetScaleXY(float scaleX, float scaleY)
{
    if (scaleX == scaleX_ && scaleY == scaleY_)
        return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    OnScaleChanged();
}

void CObject::SetScale(float scale)
{
    SetScaleXY(scale, scale);
}

void CObject::SetOpacity(float opacity)
{
    // NaN becomes 0 and anything else is clamped, so 1.5 gives 1 and -0.2 gives 0. Opacity sends
    // no change notification.
    opacity_ = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
}

float CObject::GetLayer() const
{
    const CObject* object = this;
    // A layer of 0 means the object inherits one. A child with layer 0 under a parent with layer 3
    // reports 3; if no object up the chain sets a layer, the result is 0.
    while (object->layer_ == 0.0f && object->parent_)
        object = object->parent_;
    return object->layer_;
}

float CObject::GetScale() const
{
    // Returns the larger of the two scales, so 2 by 0.5 reports 2.
    return scaleX_ >= scaleY_ ? scaleX_ : scaleY_;
}

void CObject::HideCompletely()
{
    // Each setter notifies only on a change, so an object that is already hidden this way triggers
    // no callbacks.
    SetLayer(kHiddenLayer);
    SetZ(kHiddenZ);
    SetScale(0.0f);
    SetVisible(false);
    opacity_ = 0.0f;
    Hide();
    Stop();
    active_ = false;
    acceptUserInput_ = false;
}

// Equal layer and screen z give false both ways, so neither object counts as drawn before the
// other.
bool CObject::IsRenderedBefore(const CObject& other) const
{
    const float layer = GetLayer();
    const float otherLayer = other.GetLayer();
    if (layer != otherLayer)
        return layer < otherLayer;
    return GetScreenZ() < other.GetScreenZ();
}

} // namespace ZAV
