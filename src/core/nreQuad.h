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

// One vertex of the drawing stream. Bulk drawers write whole records into the batch buffer, so
// the record keeps its 32 bytes even though nothing reads the two trailing words.
struct nreVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t col = 0; // ARGB, alpha in the top byte
    float tx = 0.0f;
    float ty = 0.0f;
    uint32_t reserved[2] = {0, 0};
};
static_assert(sizeof(nreVertex) == 32, "the vertex stream format is 32 bytes per vertex");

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
