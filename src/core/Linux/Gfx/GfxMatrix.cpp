/*
 * Builds 4 x 4 float matrices in the row-vector convention, stored row by row, so each translation
 * sits in the last row (elements 12 to 14).
 */
#include "core/Linux/Gfx/GfxMatrix.h"

#include <cmath>

GfxMatrix GfxMatrix::Identity()
{
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

GfxMatrix GfxMatrix::Translation(float x, float y, float z)
{
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}};
}

GfxMatrix GfxMatrix::Scaling(float x, float y, float z)
{
    return {{x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}};
}

GfxMatrix GfxMatrix::RotationZ(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // A point (1, 0) times this matrix lands on (c, s): a turn from x towards y.
    return {{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

GfxMatrix GfxMatrix::OrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar)
{
    // For (0, 640, 480, 0, 0, 1): x 0 maps to -1 and 640 to 1; y 0 maps to 1 and 480 to -1; z is
    // left as it is.
    return {{2 / (right - left), 0, 0, 0, 0, 2 / (top - bottom), 0, 0, 0, 0, 1 / (zFar - zNear), 0,
             (left + right) / (left - right), (top + bottom) / (bottom - top), zNear / (zNear - zFar), 1}};
}

GfxMatrix operator*(const GfxMatrix& a, const GfxMatrix& b)
{
    // Zero-filled, then each element is set to row i of a times column j of b.
    GfxMatrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.At(i, k) * b.At(k, j);
            r.m[i * 4 + j] = sum;
        }
    return r;
}

void GfxTransformPoint(const GfxMatrix& matrix, float& x, float& y, float& z)
{
    const float in[4] = {x, y, z, 1};
    float out[4];
    for (int j = 0; j < 4; ++j)
        out[j] =
            in[0] * matrix.At(0, j) + in[1] * matrix.At(1, j) + in[2] * matrix.At(2, j) + in[3] * matrix.At(3, j);
    // For the affine matrices built here w stays 1 and the division changes nothing.
    x = out[0] / out[3];
    y = out[1] / out[3];
    z = out[2] / out[3];
}
