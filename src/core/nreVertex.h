#pragma once

#include <cstdint>

// The drawing unit every drawer fills: sprites, glyphs, particles and video frames are quads,
// debug outlines are lines, a few callers draw triangles.

struct nreTexture; // opaque: what a texture handle points to belongs to the renderer
namespace ZAV {
class IShaderHandle;
}

// Blend bits; only bits 0 and 1 mean anything.
constexpr int NRE_BLEND_ADD_COLOR = 1; // texture + vertex colour instead of texture x vertex colour
constexpr int NRE_BLEND_ALPHA = 2;     // ordinary alpha blending instead of additive
constexpr int NRE_BLEND_DEFAULT = NRE_BLEND_ALPHA;

// Primitive types, valued as their vertex counts.
constexpr int NRE_PRIM_LINES = 2;
constexpr int NRE_PRIM_TRIANGLES = 3;
constexpr int NRE_PRIM_QUADS = 4;

// 32 bytes, a hardware vertex layout: callers of Gfx_StartBatch write whole records.
struct nreVertex {
    float x = 0, y = 0;  // virtual-screen pixels, y downwards
    float z = 0;         // sprites and lines use 0.5
    uint32_t col = 0;    // ARGB, alpha in the top byte
    float tx = 0, ty = 0;
    uint32_t unused[2] = {0, 0}; // nothing reads these; they keep the record 32 bytes long
};
static_assert(sizeof(nreVertex) == 32, "the vertex stream layout is 32 bytes per vertex");

struct nreQuad {
    nreVertex v[4]; // top-left, top-right, bottom-right, bottom-left for an unrotated sprite
    nreTexture* tex = nullptr;
    ZAV::IShaderHandle* shader = nullptr; // null: the default shader
    int blend = NRE_BLEND_DEFAULT;
};

struct nreTriangle {
    nreVertex v[3];
    nreTexture* tex = nullptr;
    ZAV::IShaderHandle* shader = nullptr;
    int blend = NRE_BLEND_DEFAULT;
};
