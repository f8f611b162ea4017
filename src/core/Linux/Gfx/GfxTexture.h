#pragma once

#include "core/Linux/LoadImage/ImageData.h"
#include "core/nreHandles.h"

#include <atomic>

// What a texture handle points to: the pixels in a CPU copy (blue, green, red, alpha, as the
// engine locks and tests them) and the GL texture made from them on the main thread.
struct nreTextureData {
    int width = 0;
    int height = 0;
    // Null for a render target's texture, which lives in GL only.
    ImageData::Pixels pixels;
    unsigned glName = 0;
    // The GL texture holds the whole image (an upload succeeded once); main thread only.
    bool uploaded = false;
    bool uploadFailing = false;
    bool mipmaps = false;
    bool renderTarget = false;
    // Locks may come from any thread; an unlock that wrote marks the GL copy stale.
    std::atomic<int> locks{0};
    std::atomic<bool> written{false};
    std::atomic<bool> stale{true};

    size_t ByteCount() const { return static_cast<size_t>(width) * height * 4; }
};
