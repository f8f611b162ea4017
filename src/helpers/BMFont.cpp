/*
 * Gives CBMFont line splitting by handing itself to the shared width-based splitter.
 */
#include "helpers/BMFont.h"

#include "helpers/nreTextLayout.h"

namespace ZAV {

std::vector<std::string> CBMFont::SplitTextToLines(const std::string& text, float maxWidth) const
{
    return SplitTextToLinesByWidth(*this, text, maxWidth);
}

} // namespace ZAV
