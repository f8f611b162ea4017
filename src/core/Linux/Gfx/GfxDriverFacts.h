#pragma once

#include <chrono>
#include <optional>
#include <string>

// What the GL driver says about itself, read from the game's own context once its device is made,
// for whoever asks from another thread (the system report's worker): no context of its own, and
// nothing on the way of the start.
struct GfxDriverFacts {
    std::string vendor;
    std::string renderer;
    std::string version;
    int maxTextureSize = 0;
};

// From the context current on the calling thread.
GfxDriverFacts GfxReadDriverFacts();
// The first call of the process counts: the facts, or none when no device will be made (the
// window failed, or the game ends first). Later calls change nothing.
void GfxShareDriverFacts(const std::optional<GfxDriverFacts>& facts);
// Waits until the facts are shared, at most patience; none when they were shared as none or did
// not come in time.
std::optional<GfxDriverFacts> GfxAwaitDriverFacts(std::chrono::milliseconds patience);
