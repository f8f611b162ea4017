#pragma once

#include "core/Linux/LoadImage/ImageData.h"

namespace ZAV::Fuzz {

// Reads every byte of a decoded image, so that a buffer shorter than its stated size shows, and
// stops the process when the size disagrees with width x height.
void CheckDecodedImage(const ImageData& image);

} // namespace ZAV::Fuzz
