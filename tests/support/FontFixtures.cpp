/*
 * Builds the BMFont text descriptors that the font tests load. Each is one string of info, common,
 * page, char and kerning lines, with the caller's page file name placed in the page line. The
 * variant without a fallback glyph is made from the same text by deleting the '?' line, so the two
 * stay in step whenever the main descriptor changes.
 */
#include "support/FontFixtures.h"

#include "Strings/StringUtils.h"

namespace ZAV::Test {

namespace {

// The '?' glyph (id 63) is kept as its own constant so that BMFontFixtureWithoutFallback can
// delete exactly this text. It must match the descriptor's line character for character, newline
// included, or nothing is removed.
constexpr const char* kFallbackLine =
    "char id=63 x=30 y=0 width=6 height=12 xoffset=0 yoffset=2 xadvance=6 page=0 chnl=15\n";

} // namespace

std::string BMFontFixture(const std::string& pageFile)
{
    return "info face=\"Fixture\" size=16 bold=0 italic=0\n"
           "common lineHeight=20 base=16 scaleW=256 scaleH=128 pages=1 packed=0\n"
           "page id=0 file=\"" +
           pageFile +
           "\"\n"
           "chars count=10\n"
           "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
           "char id=66 x=10 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=8 page=0 chnl=15\n"
           "char id=32 x=20 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n" +
           std::string(kFallbackLine) +
           "char id=19968 x=0 y=20 width=20 height=20 xoffset=0 yoffset=0 xadvance=20 page=0 chnl=15\n"
           "char id=20108 x=20 y=20 width=20 height=20 xoffset=0 yoffset=0 xadvance=20 page=0 chnl=15\n"
           "char id=12289 x=40 y=20 width=20 height=20 xoffset=0 yoffset=0 xadvance=20 page=0 chnl=15\n"
           "char id=12290 x=60 y=20 width=20 height=20 xoffset=0 yoffset=0 xadvance=20 page=0 chnl=15\n"
           "char id=12300 x=80 y=20 width=20 height=20 xoffset=0 yoffset=0 xadvance=20 page=0 chnl=15\n"
           "char id=12301 x=100 y=20 width=20 height=20 xoffset=0 yoffset=0 xadvance=20 page=0 chnl=15\n"
           "kernings count=1\n"
           "kerning first=65 second=66 amount=-2\n";
}

std::string BMFontFixtureWithoutFallback()
{
    // Uses the default page file name. Every occurrence of the fallback line is replaced with
    // nothing, which leaves the other glyphs and the kerning pair as they were.
    return ReplaceAll(BMFontFixture(), kFallbackLine, "");
}

} // namespace ZAV::Test
