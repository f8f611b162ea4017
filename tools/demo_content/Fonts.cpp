// The demo's bitmap fonts: body text and titles rendered from Debian's DejaVu fonts, with every
// character the two string tables use (Latin with Latin-1 and Cyrillic) and the typographic marks.
#include "BitmapFont.h"
#include "DemoContent.h"
#include "GeneratedSources.h"

#include <iostream>

namespace ZAV::DemoContent {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kLicenseFile = "/usr/share/doc/fonts-dejavu-core/copyright";

const std::vector<Tools::SCodeRange> kCharacters = {
    {0x0020, 0x007E}, {0x00A0, 0x00FF}, {0x0400, 0x045F}, {0x2013, 0x2014},
    {0x2018, 0x201E}, {0x2022, 0x2022}, {0x2026, 0x2026}, {0xFFFD, 0xFFFD},
};

struct SFontSpec {
    const char* name;     // descriptor "<name>.fnt", page "<name>_0.png"
    const char* fontFile; // in the DejaVu folder
    int pixelSize;
};

constexpr SFontSpec kFonts[] = {
    {"DemoText", "DejaVuSans.ttf", 26},
    {"DemoTitle", "DejaVuSans-Bold.ttf", 54},
    {"DemoCaption", "DejaVuSerif-Bold.ttf", 24},
};

// The smallest square power-of-two page, then its wider half-height form, that holds every glyph.
bool PackOnSmallestPage(std::vector<Tools::SGlyph>& glyphs, Tools::SFontPage& page)
{
    for (int side = 256; side <= 2048; side *= 2)
        for (const int height : {side / 2, side}) {
            page.width = side;
            page.height = height;
            if (Tools::PackGlyphs(glyphs, page))
                return true;
        }
    return false;
}

bool WriteFont(const std::string& folder, const SFontSpec& spec)
{
    Tools::SFontPage page;
    page.face = spec.name;
    page.pixelSize = spec.pixelSize;
    page.fileName = std::string(spec.name) + "_0.png";
    // Text objects scale their text and place it between pixels.
    page.sharedBorders = false;
    std::vector<Tools::SGlyph> glyphs;
    if (!Tools::RenderGlyphs("demo_content", std::string(kFontFolder) + spec.fontFile, Tools::CodesOf(kCharacters),
                             page, glyphs, false))
        return false;
    if (!PackOnSmallestPage(glyphs, page)) {
        std::cerr << "demo_content: the glyphs of " << spec.name << " do not fit a page\n";
        return false;
    }
    const std::vector<uint8_t> png =
        Tools::EncodeRgbaPng(Tools::PagePixels(glyphs, page), page.width, page.height);
    return !png.empty() && WriteContentFile(folder + page.fileName, std::string(png.begin(), png.end())) &&
           WriteContentFile(folder + spec.name + ".fnt", Tools::Descriptor(glyphs, page));
}

} // namespace

bool WriteFonts(const std::string& assets)
{
    const std::string folder = assets + "/Fonts/";
    for (const SFontSpec& spec : kFonts)
        if (!WriteFont(folder, spec))
            return false;
    return Tools::CopyFile("demo_content", kLicenseFile, folder + "DejaVuLicense.txt");
}

} // namespace ZAV::DemoContent
