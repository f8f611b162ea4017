#pragma once

#include "core/Linux/Gfx/GfxMatrix.h"

// The built-in program that stands for the fixed texture stages: texture times (or plus)
// vertex colour, texture alpha times vertex alpha, untextured primitives in their vertex colour,
// and fully transparent pixels discarded.
class GfxProgram {
public:
    // Vertex attribute locations, shared with the content shaders.
    static constexpr unsigned PositionAttribute = 0;
    static constexpr unsigned ColourAttribute = 1;
    static constexpr unsigned TexCoordAttribute = 2;

    GfxProgram() = default;
    ~GfxProgram();
    GfxProgram(const GfxProgram&) = delete;
    GfxProgram& operator=(const GfxProgram&) = delete;

    bool Create(); // logs why when it fails
    void Destroy();
    // Makes the program current with every value set meanwhile.
    void Use();
    // Another program became current: values are kept until the next Use.
    void Leave() { current_ = false; }

    void SetProjection(const GfxMatrix& projection);
    void SetModelView(const GfxMatrix& view);
    void SetTextured(bool textured);
    void SetColorIsAdd(bool add);

private:
    void Upload() const;
    void UpdateTransform();

    unsigned program_ = 0;
    bool current_ = false;
    GfxMatrix projectionValue_ = GfxMatrix::Identity();
    GfxMatrix modelViewValue_ = GfxMatrix::Identity();
    GfxMatrix transformValue_ = GfxMatrix::Identity();
    bool texturedValue_ = false;
    bool colorIsAddValue_ = false;
    int transform_ = -1;
    int textured_ = -1;
    int colorIsAdd_ = -1;
};
