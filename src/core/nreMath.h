#pragma once

#include <cstdint>

// Approximate 1/sqrt(s): one Newton step from the classic bit-level first guess. Vectors are
// normalised and clamped with it, so their lengths come out close to, not exactly, 1 or the
// maximum; content is tuned to exactly this arithmetic.
float NRE_FastInvSqrt(float s);

// Two-dimensional float vector; "Vector" to scripts.
struct nreVector {
    float x = 0.0f;
    float y = 0.0f;

    nreVector() = default;
    nreVector(float x_, float y_) : x(x_), y(y_) {}

    float Length() const;
    float Dot(const nreVector* v) const;
    // Rotates in place by the angle in radians and returns this vector.
    nreVector& Rotate(float angle);
    // With null: the direction of this vector; otherwise the signed angle from it to v, in (-pi, pi].
    float Angle(const nreVector* v = nullptr) const;
    // Limits the length to `maximum` (approximately: see NRE_FastInvSqrt).
    void Clamp(float maximum);
    // Scales to about length 1; a zero vector stays zero.
    nreVector& Normalize();

    nreVector& operator+=(const nreVector& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    nreVector& operator-=(const nreVector& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    nreVector& operator*=(float f)
    {
        x *= f;
        y *= f;
        return *this;
    }
    nreVector& operator/=(float f)
    {
        x /= f;
        y /= f;
        return *this;
    }
    nreVector operator-() const { return {-x, -y}; }
    nreVector operator+(const nreVector& v) const { return {x + v.x, y + v.y}; }
    nreVector operator-(const nreVector& v) const { return {x - v.x, y - v.y}; }
    nreVector operator*(float f) const { return {x * f, y * f}; }
    nreVector operator/(float f) const { return {x / f, y / f}; }
    // Exact comparison, no tolerance.
    bool operator==(const nreVector& v) const { return x == v.x && y == v.y; }
};

// Float rectangle given by two corners in any order; "Rect" to scripts. A clean rectangle is
// empty and its corners mean nothing.
struct nreRect {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    bool clean = true;

    nreRect() = default;
    nreRect(float x1_, float y1_, float x2_, float y2_) : x1(x1_), y1(y1_), x2(x2_), y2(y2_), clean(false) {}

    bool IsClean() const { return clean; }
    // Never negative, whatever the corner order or the clean flag.
    float Width() const;
    float Height() const;
    void OrderCorners();
    // The border counts as inside.
    bool TestPoint(float x, float y) const;
    // Rectangles that only touch do not intersect. Only this rectangle's clean flag is consulted.
    bool Intersect(const nreRect& other) const;
    // Grows to include the point; a clean rectangle becomes that single point.
    void Encapsulate(float x, float y);
};

// A colour of four float components, normally 0 to 1 (particle systems).
struct nreColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    nreColor() = default;
    nreColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    nreColor& operator+=(const nreColor& c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    nreColor operator*(float f) const { return {r * f, g * f, b * f, a * f}; }

    // 32-bit ARGB from the components times 255, truncated and not clamped: a component above 1
    // carries into the next byte up.
    uint32_t GetARGB() const;
};
