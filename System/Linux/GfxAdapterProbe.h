#pragma once

#include "System/Linux/SystemTraits.h"

#include <optional>

// What the graphics driver says about itself, read from a hidden window's OpenGL 3.3 core
// context that lives only for the question; none when no such context can be made.
std::optional<ZAV::System::SGraphicsAdapterInfo> GfxProbeAdapter();
