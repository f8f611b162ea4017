// Generates the demo game's content from scratch: pictures, bitmap fonts rendered from DejaVu,
// music and interface sounds of our own synthesis, string tables in English and Russian, the
// shaders and the particle systems. Every run writes the same bytes.
//
//   demo_content [assets folder, default demo/assets]
#include "DemoContent.h"

#include "GeneratedSources.h"

#include <iostream>

namespace ZAV::DemoContent {

bool WriteContentFile(const std::string& path, const std::string& bytes)
{
    return Tools::MakeFolderOf("demo_content", path) && Tools::WriteFile("demo_content", path, bytes);
}

} // namespace ZAV::DemoContent

int main(int argc, char** argv)
{
    using namespace ZAV::DemoContent;
    const std::optional<std::string> folder =
        ZAV::Tools::AssetsFolderArgument("demo_content", argc, argv, std::string(ZAV_SOURCE_DIR) + "/demo/assets");
    if (!folder)
        return 0;
    const std::string& assets = *folder;
    const bool written = WritePictures(assets) && WriteFonts(assets) && WriteAudio(assets) && WriteTexts(assets) &&
                         WriteShaders(assets) && WriteParticles(assets);
    if (!written)
        return 1;
    std::cout << "demo_content: the demo's content is in " << assets << "\n";
    return 0;
}
