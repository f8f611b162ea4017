#pragma once

#include "core/nreHandles.h"

#include <cstdint>

// Blend bits of a primitive. ADD_COLOR adds texture and vertex colour instead of multiplying
// them; ALPHA selects ordinary alpha blending instead of additive blending.
constexpr int NRE_BLEND_ADD_COLOR = 1;
constexpr int NRE_BLEND_ALPHA = 2;
constexpr int NRE_BLEND_DEFAULT = NRE_BLEND_ALPHA;

// Primitive types of a raw batch: the number of vertices per primitive.
constexpr int NRE_PRIM_LINES = 2;
constexpr int NRE_PRIM_TRIANGLES = 3;
constexpr int NRE_PRIM_QUADS = 4;

// One vertex of the drawing stream, as the GL vertex buffer holds it: batches go to GL in one
// copy, and the software rasteriser reads no byte it does not use.
struct nreVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t col = 0; // ARGB, alpha in the top byte
    float tx = 0.0f;
    float ty = 0.0f;
};
static_assert(sizeof(nreVertex) == 24, "the vertex stream format is 24 bytes per vertex");

// The drawing unit: corners top-left, top-right, bottom-right, bottom-left for an unrotated sprite.
struct nreQuad {
    nreVertex v[4];
    nreTexture tex = nullptr;
    ZAV::IShaderHandle* shader = nullptr; // null: the default shader
    int blend = NRE_BLEND_DEFAULT;
};

struct nreTriangle {
    nreVertex v[3];
    nreTexture tex = nullptr;
    ZAV::IShaderHandle* shader = nullptr;
    int blend = NRE_BLEND_DEFAULT;
};
