#pragma once

namespace ZAV {

// A 2D affine transform (m0 .. m5) in row-vector form: (x, y) maps to
// (x*m0 + y*m2 + m4, x*m1 + y*m3 + m5). `a * b` applies a first, then b.
struct SAEMatrix {
    float m[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

    static SAEMatrix Translation(float x, float y);
    static SAEMatrix Scaling(float x, float y);
    static SAEMatrix Rotation(float radians);

    void Apply(float& x, float& y) const;
};

SAEMatrix operator*(const SAEMatrix& a, const SAEMatrix& b);

} // namespace ZAV
