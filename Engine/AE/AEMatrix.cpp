/*
 * Builds translations, scalings and rotations, and composes and applies them in the row-vector
 * form that SAEMatrix describes.
 */
#include "Engine/AE/AEMatrix.h"

#include <cmath>

namespace ZAV {

SAEMatrix SAEMatrix::Translation(float x, float y)
{
    return SAEMatrix{{1.0f, 0.0f, 0.0f, 1.0f, x, y}};
}

SAEMatrix SAEMatrix::Scaling(float x, float y)
{
    return SAEMatrix{{x, 0.0f, 0.0f, y, 0.0f, 0.0f}};
}

SAEMatrix SAEMatrix::Rotation(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Row vectors turn counter-clockwise in a y-up frame: a quarter turn (c = 0, s = 1) maps (1,
    // 0) to (0, 1).
    return SAEMatrix{{c, s, -s, c, 0.0f, 0.0f}};
}

void SAEMatrix::Apply(float& x, float& y) const
{
    const float mappedX = x * m[0] + y * m[2] + m[4];
    const float mappedY = x * m[1] + y * m[3] + m[5];
    x = mappedX;
    y = mappedY;
}

SAEMatrix operator*(const SAEMatrix& a, const SAEMatrix& b)
{
    const float* l = a.m;
    const float* r = b.m;
    // The translation row of a goes through b's linear part before b's own translation is added,
    // so a applies first.
    return SAEMatrix{{l[0] * r[0] + l[1] * r[2], l[0] * r[1] + l[1] * r[3], l[2] * r[0] + l[3] * r[2],
                      l[2] * r[1] + l[3] * r[3], l[4] * r[0] + l[5] * r[2] + r[4],
                      l[4] * r[1] + l[5] * r[3] + r[5]}};
}

} // namespace ZAV
