#pragma once

#include "System/Linux/SystemTraits.h"

#include <optional>

namespace ZAV {

// What the graphics driver says about itself, read from an OpenGL 3.3 core context on a
// one-pixel off-screen surface of a display connection of its own: it touches nothing of SDL,
// so any thread may ask it. None when there is no X display or no such context.
std::optional<System::SGraphicsAdapterInfo> GlxProbeAdapter();

} // namespace ZAV
