/*
 * Composes and applies the affine map of the header's formula. Each composing call premultiplies,
 * so its effect comes after the mapping already held, and TransformPoint and TransformQuad
 * evaluate the result on points or on quad corner positions, leaving colours and texture
 * coordinates alone.
 */
#include "helpers/nreAffineTransform.h"

#include "core/nreMath.h"
#include "core/nreQuad.h"

#include <cmath>

namespace ZAV {

void nreAffineTransform::Identity()
{
    a = d = 1.0f;
    b = c = tx = ty = 0.0f;
}

void nreAffineTransform::Translate(float x, float y)
{
    tx += x;
    ty += y;
}

// Scaling after the map multiplies the x output row (a, c, tx) by sx and the y row (b, d, ty) by
// sy.
void nreAffineTransform::Scale(float sx, float sy)
{
    a *= sx;
    c *= sx;
    tx *= sx;
    b *= sy;
    d *= sy;
    ty *= sy;
}

void nreAffineTransform::Rotate(float angle)
{
    const float s = std::sin(angle);
    const float k = std::cos(angle);
    // A copy is needed because each new field reads two old ones that earlier lines overwrite.
    const nreAffineTransform old = *this;
    a = k * old.a - s * old.b;
    b = s * old.a + k * old.b;
    c = k * old.c - s * old.d;
    d = s * old.c + k * old.d;
    tx = k * old.tx - s * old.ty;
    ty = s * old.tx + k * old.ty;
}

void nreAffineTransform::Multiply(const nreAffineTransform& other)
{
    const nreAffineTransform old = *this;
    a = other.a * old.a + other.c * old.b;
    b = other.b * old.a + other.d * old.b;
    c = other.a * old.c + other.c * old.d;
    d = other.b * old.c + other.d * old.d;
    tx = other.a * old.tx + other.c * old.ty + other.tx;
    ty = other.b * old.tx + other.d * old.ty + other.ty;
}

void nreAffineTransform::TransformPoint(nreVector& out, const nreVector& point) const
{
    const float x = point.x;
    const float y = point.y;
    out.x = a * x + c * y + tx;
    out.y = b * x + d * y + ty;
}

void nreAffineTransform::TransformQuad(nreQuad& quad) const
{
    for (nreVertex& v : quad.v) {
        // x is saved because v.x is overwritten before the y line reads it.
        const float x = v.x;
        v.x = a * x + c * v.y + tx;
        v.y = b * x + d * v.y + ty;
    }
}

} // namespace ZAV
