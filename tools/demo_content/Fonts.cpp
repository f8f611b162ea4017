// The demo's bitmap fonts: body text and titles rendered from Debian's DejaVu fonts, with every
// character the two string tables use (Latin with Latin-1 and Cyrillic) and the typographic marks.
#include "BitmapFont.h"
#include "DemoContent.h"
#include "GeneratedSources.h"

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

} // namespace

bool WriteFonts(const std::string& assets)
{
    const std::string folder = assets + "/Fonts";
    for (const SFontSpec& spec : kFonts)
        if (!Tools::WriteBitmapFont("demo_content", folder, spec.name, std::string(kFontFolder) + spec.fontFile,
                                    spec.pixelSize, Tools::CodesOf(kCharacters)))
            return false;
    return Tools::CopyFile("demo_content", kLicenseFile, folder + "/DejaVuLicense.txt");
}

} // namespace ZAV::DemoContent
