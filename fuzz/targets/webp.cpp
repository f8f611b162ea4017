// WebP decoding of untrusted bytes.
#include "core/Linux/LoadImage/LoadImage.h"
#include "support/FuzzImage.h"
#include "support/FuzzInput.h"

// libFuzzer calls this once for each generated input, with `data` pointing at `size` bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZAV::Fuzz::LimitImageSides();
    ZAV::Fuzz::CheckDecodedImage(DecodeWebP(data, size));
    // libFuzzer expects zero here; other return values are reserved.
    return 0;
}
