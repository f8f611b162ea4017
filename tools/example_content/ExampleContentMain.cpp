// Generates the content of the guide's hidden-object example from scratch: pictures painted
// here, bitmap fonts rendered from DejaVu, a click and a looping tune of our own synthesis. The
// example's scripts, texts and shaders are written by hand. Every run writes the same bytes.
//
//   example_content [assets folder, default examples/first-scene/assets]
#include "BitmapFont.h"
#include "ExampleContent.h"
#include "GeneratedSources.h"

#include <iostream>

namespace {

using namespace ZAV;

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kLicenseFile = "/usr/share/doc/fonts-dejavu-core/copyright";

// The example's texts are English only.
const std::vector<Tools::SCodeRange> kCharacters = {{0x0020, 0x007E}};

bool WriteFonts(const std::string& assets)
{
    const std::string folder = assets + "/Fonts";
    const std::vector<uint32_t> codes = Tools::CodesOf(kCharacters);
    return Tools::WriteBitmapFont(ExampleContent::kTool, folder, "Text",
                                  std::string(kFontFolder) + "DejaVuSans.ttf", 26, codes) &&
           Tools::WriteBitmapFont(ExampleContent::kTool, folder, "Title",
                                  std::string(kFontFolder) + "DejaVuSans-Bold.ttf", 56, codes) &&
           Tools::CopyFile(ExampleContent::kTool, kLicenseFile, folder + "/DejaVuLicense.txt");
}

} // namespace

int main(int argc, char** argv)
{
    using namespace ZAV::ExampleContent;
    const std::optional<std::string> folder =
        ZAV::Tools::AssetsFolderArgument(kTool, argc, argv,
                                         std::string(ZAV_SOURCE_DIR) + "/examples/first-scene/assets");
    if (!folder)
        return 0;
    if (!WritePictures(*folder) || !WriteFonts(*folder) || !WriteSounds(*folder))
        return 1;
    std::cout << kTool << ": the example's content is in " << *folder << "\n";
    return 0;
}
