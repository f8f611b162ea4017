#pragma once

#include "ClipPlayer/ContainerFormat.h"

namespace ZAV {

// The engine's video sources name their data by the clip player's own check.
using clipplayer::DetectVideoContainer;
using clipplayer::kVideoSniffBytes;

} // namespace ZAV
