/*
 * Small 2D math for the engine: float vectors, rectangles held as two corners plus a clean (empty)
 * flag, and float colours packed to ARGB. Clamp and Normalize scale by the fast reciprocal square
 * root, while Length uses a double square root. Rectangle methods accept corners in either order.
 */
#include "core/nreMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t kInvSqrtMagic = 0x5F3759DF;
constexpr float kInvSqrtHalf = 0.4999f;
constexpr float kColorScale = 255.0f;

// Truncation toward zero as the x86 conversion instruction does it: values it cannot represent
// (out of range, NaN) give the "integer indefinite" 0x80000000 instead of undefined behaviour.
int32_t TruncateToInt(float value)
{
    // kLimit is 2^31, and the negated test also catches NaN: 3.9f gives 3, -3.9f gives -3, and NaN
    // or 3e9f give the minimum.
    constexpr float kLimit = 2147483648.0f;
    if (!(value > -kLimit && value < kLimit))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace

float NRE_FastInvSqrt(float s)
{
    int32_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    const uint32_t guess = kInvSqrtMagic - static_cast<uint32_t>(bits >> 1);
    float y;
    std::memcpy(&y, &guess, sizeof y);
    // One Newton step refines the bit guess; for s equal to 0 the guess stays finite, so Normalize
    // keeps a zero vector zero.
    return y * (1.5f - s * kInvSqrtHalf * y * y);
}

float nreVector::Length() const
{
    const float squares = x * x + y * y;
    return static_cast<float>(std::sqrt(static_cast<double>(squares)));
}

float nreVector::Dot(const nreVector* v) const
{
    return x * v->x + y * v->y;
}

nreVector& nreVector::Rotate(float angle)
{
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    // The new x is held aside because the new y still needs the old x.
    const float rotatedX = x * c - y * s;
    y = x * s + y * c;
    x = rotatedX;
    return *this;
}

float nreVector::Angle(const nreVector* v) const
{
    if (v == nullptr)
        return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    const float cross = x * v->y - y * v->x;
    const float dot = x * v->x + y * v->y;
    // Cross and dot are sine and cosine up to a shared factor; from (1,0) to (0,1) this is
    // atan2(1, 0), pi/2.
    return static_cast<float>(std::atan2(static_cast<double>(cross), static_cast<double>(dot)));
}

void nreVector::Clamp(float maximum)
{
    // For (3,4) and maximum 2, length 5 exceeds it, and a scale near 0.2 gives roughly (1.2, 1.6).
    if (Length() <= maximum)
        return;
    const float scale = NRE_FastInvSqrt(x * x + y * y);
    x = x * scale * maximum;
    y = y * scale * maximum;
}

nreVector& nreVector::Normalize()
{
    const float scale = NRE_FastInvSqrt(x * x + y * y);
    x *= scale;
    y *= scale;
    return *this;
}

float nreRect::Width() const
{
    return std::max(x1, x2) - std::min(x1, x2);
}

float nreRect::Height() const
{
    return std::max(y1, y2) - std::min(y1, y2);
}

void nreRect::OrderCorners()
{
    if (clean)
        return;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
}

bool nreRect::TestPoint(float x, float y) const
{
    if (clean)
        return false;
    return std::min(x1, x2) <= x && x <= std::max(x1, x2) && std::min(y1, y2) <= y && y <= std::max(y1, y2);
}

bool nreRect::Intersect(const nreRect& other) const
{
    // (0,0,2,2) against (2,0,4,2) gives a doubled centre distance of 4 against extents 2+2; 4 < 4
    // fails.
    if (clean)
        return false;
    // Compare the distance of the centres (doubled) with the sum of the extents.
    return std::fabs((x1 + x2) - (other.x1 + other.x2)) < Width() + other.Width() &&
           std::fabs((y1 + y2) - (other.y1 + other.y2)) < Height() + other.Height();
}

void nreRect::Encapsulate(float x, float y)
{
    if (clean) {
        x1 = x2 = x;
        y1 = y2 = y;
        clean = false;
        return;
    }
    // Sorting makes x1 and y1 the minima, so (5,5,1,1) taking (3,7) becomes (1,1,5,7).
    OrderCorners();
    x1 = std::min(x1, x);
    x2 = std::max(x2, x);
    y1 = std::min(y1, y);
    y2 = std::max(y2, y);
}

uint32_t nreColor::GetARGB() const
{
    const auto channel = [](float component) {
        return static_cast<uint32_t>(TruncateToInt(component * kColorScale));
    };
    // Added, not OR-ed, and with wrap-around: an unclamped component spills into its neighbour.
    return (channel(a) << 24) + (channel(r) << 16) + (channel(g) << 8) + channel(b);
}
