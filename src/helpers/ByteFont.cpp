/*
 * Builds CByteFont from a wide descriptor path converted to UTF-8, and splits lines with the
 * shared width-based splitter.
 */
#include "helpers/ByteFont.h"

#include "Strings/StringUtils.h"
#include "helpers/nreTextLayout.h"

namespace ZAV {

CByteFont::CByteFont(const std::wstring& descriptorPath) : nreByteFont(WideToUtf8(descriptorPath))
{
}

std::vector<std::string> CByteFont::SplitTextToLines(const std::string& text, float maxWidth) const
{
    return SplitTextToLinesByWidth(*this, text, maxWidth);
}

} // namespace ZAV
