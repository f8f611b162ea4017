// A "[FONT]" descriptor with the texture given by the caller, then text measured, split and
// drawn with the font it gives.
#include "helpers/nreByteFont.h"
#include "helpers/nreTextLayout.h"
#include "support/FuzzFont.h"

namespace {

// The engine's byte font reads its descriptor from a file; this one reads the fuzzer's bytes and
// splits lines the same way.
class CFuzzedByteFont : public ZAV::nreByteFont {
public:
    CFuzzedByteFont(const uint8_t* data, size_t size)
        : nreByteFont("fuzz/font.txt", data, size, ZAV::Fuzz::FakeTexture(0))
    {
    }
    std::vector<std::string> SplitTextToLines(const std::string& text, float maxWidth) const override
    {
        return ZAV::SplitTextToLinesByWidth(*this, text, maxWidth);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0; // a size of 0 means "read the descriptor from the path"
    CFuzzedByteFont font(data, size);
    ZAV::Fuzz::ExerciseFont(font);
    return 0;
}
