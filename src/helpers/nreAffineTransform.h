#pragma once

struct nreQuad;
struct nreVector;

namespace ZAV {

// A two-dimensional affine transform: (x, y) maps to (a x + c y + tx, b x + d y + ty). Identity,
// Translate, Scale, Rotate and Multiply compose a further transform applied after this one.
class nreAffineTransform {
public:
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    void Identity();
    void Translate(float x, float y);
    void Scale(float sx, float sy);
    // Radians; positive turns from the x axis towards the y axis.
    void Rotate(float angle);
    // Afterwards a point goes first through this transform, then through `other`.
    void Multiply(const nreAffineTransform& other);

    void TransformPoint(nreVector& out, const nreVector& point) const;
    // Maps the positions of the quad's four corners in place.
    void TransformQuad(nreQuad& quad) const;
};

} // namespace ZAV
