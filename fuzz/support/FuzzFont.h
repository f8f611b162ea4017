#pragma once

#include "core/nreHandles.h"

namespace ZAV {
class nreFont;
}

namespace ZAV::Fuzz {

// A texture handle that is never dereferenced: fonts only pass it on to their sprites, and
// without a platform instance nothing is drawn.
nreTexture FakeTexture(int index);

// Measures, splits and draws the sample texts with every alignment and some settings.
void ExerciseFont(nreFont& font);

} // namespace ZAV::Fuzz
