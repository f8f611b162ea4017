/*
 * Gives fonts fake texture handles and runs one font through measuring, line splitting and both
 * drawing calls for every sample text and alignment. Tracking and incline are set first, so they
 * affect every later call.
 */
#include "support/FuzzFont.h"

#include "helpers/nreFont.h"
#include "support/FuzzInput.h"

#include <cstdint>

namespace ZAV::Fuzz {

nreTexture FakeTexture(int index)
{
    constexpr uintptr_t kFirst = 0x1000;
    constexpr uintptr_t kStep = 0x10;
    // The handles step by 0x10 from 0x1000, so index 0 gives 0x1000 and index 1 gives 0x1010: each
    // page gets a distinct, nonzero value.
    return reinterpret_cast<nreTexture>(kFirst + kStep * static_cast<uintptr_t>(index));
}

void ExerciseFont(nreFont& font)
{
    constexpr float kBoxWidth = 120.0f;
    constexpr float kBoxHeight = 80.0f;
    const int alignments[] = {ALIGN_LEFT, ALIGN_RIGHT | ALIGN_VCENTER, ALIGN_CENTER | ALIGN_BOTTOM, ALIGN_JUSTIFY};
    const nreJustificationPadding padding = {{1.5f, 0.5f}, {2.0f, 0.0f}};
    font.IsValid();
    font.SetTracking(1.0f);
    font.SetIncline(0.5f);
    for (const std::string& text : SampleTexts()) {
        font.GetStringWidth(text, false);
        font.GetStringWidth(text, true);
        font.GetStringHeight(text);
        font.SplitTextToLines(text, kBoxWidth);
        for (const int align : alignments) {
            font.RenderText(10.0f, 10.0f, align, text, padding);
            float height = 0.0f;
            font.RenderInRect(0.0f, 0.0f, kBoxWidth, kBoxHeight, align, text, &height);
        }
    }
}

} // namespace ZAV::Fuzz
