// A BMFont text descriptor with two pages given by the caller, then text measured, split and
// drawn with the font it gives.
#include "helpers/BMFont.h"
#include "support/FuzzFont.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string descriptor(reinterpret_cast<const char*>(data), size);
    const std::vector<nreTexture> pages = {ZAV::Fuzz::FakeTexture(0), ZAV::Fuzz::FakeTexture(1)};
    ZAV::CBMFont font(descriptor, pages);
    ZAV::Fuzz::ExerciseFont(font);
    return 0;
}
