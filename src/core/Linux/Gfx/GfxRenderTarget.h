#pragma once

#include "core/nreHandles.h"

// A render target: a texture of its own with a framebuffer object drawing into it. Records form
// a singly linked list owned by the renderer, newest first; callers hold the record as handle.
struct nreRenderTarget {
    int width = 0;
    int height = 0;
    nreTexture texture = nullptr;
    unsigned framebuffer = 0;
    nreRenderTarget* next = nullptr;
};
