#pragma once

// A 4 x 4 float matrix in the row-vector convention (a point is transformed as v x M), stored
// row by row. Uploaded untransposed, GLSL reads it as the column-vector matrix of the same
// transform, so shaders write projection * modelview * v.
struct GfxMatrix {
    float m[16];

    static GfxMatrix Identity();
    static GfxMatrix Translation(float x, float y, float z);
    static GfxMatrix Scaling(float x, float y, float z);
    static GfxMatrix RotationZ(float radians);
    // Left-handed orthographic projection onto x, y in [-1, 1] and z in [0, 1].
    static GfxMatrix OrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);

    float At(int row, int column) const { return m[row * 4 + column]; }
};

// a then b: v x (a x b) = (v x a) x b.
GfxMatrix operator*(const GfxMatrix& a, const GfxMatrix& b);

// The point (x, y, z, 1) through the matrix, divided by w.
void GfxTransformPoint(const GfxMatrix& matrix, float& x, float& y, float& z);
