// Generates the demo game's media from scratch: the intro movie and its sound, the fireflies'
// looping alpha movie, the pictures of the menu's title and of the credits, the wallpaper and the
// bonus archive. Every run writes the same bytes.
//
//   demo_media [assets folder, default demo/assets]
#include "DemoMedia.h"

#include "GeneratedSources.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace ZAV::DemoMedia {

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) {
        std::cerr << "demo_media: nothing was made for " << path << "\n";
        return false;
    }
    return Tools::MakeFolderOf("demo_media", path) &&
           Tools::WriteFile("demo_media", path, std::string(bytes.begin(), bytes.end()));
}

// BT.601 in video range (luma 16-235, chroma 16-240), the clip player's conversion; chroma is the
// mean of each 2 x 2 block.
void PutCanvas(const CCanvas& canvas, MovieFixtures::SPicture& picture, int x0, bool asAlpha)
{
    const std::vector<uint8_t> rgba = canvas.Rgba();
    const int width = canvas.Width();
    const auto channel = [&](int x, int y, int c) {
        return static_cast<float>(rgba[(static_cast<size_t>(y) * width + x) * 4 + c]) / 255.0f;
    };
    const auto byte = [](float value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); };
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < width; ++x) {
            const float r = channel(x, y, 0), g = channel(x, y, 1), b = channel(x, y, 2), a = channel(x, y, 3);
            const float luma = asAlpha ? 16.0f + 219.0f * a : 16.0f + 65.481f * r + 128.553f * g + 24.966f * b;
            picture.y[static_cast<size_t>(y) * picture.width + x0 + x] = byte(luma);
        }
    for (int y = 0; y + 1 < canvas.Height(); y += 2)
        for (int x = 0; x + 1 < width; x += 2) {
            float cb = 128.0f, cr = 128.0f;
            if (!asAlpha) {
                float r = 0, g = 0, b = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        r += channel(x + dx, y + dy, 0) / 4.0f;
                        g += channel(x + dx, y + dy, 1) / 4.0f;
                        b += channel(x + dx, y + dy, 2) / 4.0f;
                    }
                cb = 128.0f - 37.797f * r - 74.203f * g + 112.0f * b;
                cr = 128.0f + 112.0f * r - 93.786f * g - 18.214f * b;
            }
            const size_t at = static_cast<size_t>(y / 2) * (picture.width / 2) + (x0 + x) / 2;
            picture.cb[at] = byte(cb);
            picture.cr[at] = byte(cr);
        }
}

} // namespace ZAV::DemoMedia

int main(int argc, char** argv)
{
    using namespace ZAV::DemoMedia;
    const std::optional<std::string> folder =
        ZAV::Tools::AssetsFolderArgument("demo_media", argc, argv, std::string(ZAV_SOURCE_DIR) + "/demo/assets");
    if (!folder)
        return 0;
    const std::string& assets = *folder;
    if (!(WriteIntro(assets) && WriteFireflies(assets) && WritePictures(assets)))
        return 1;
    std::cout << "demo_media: the demo's media are in " << assets << "\n";
    return 0;
}
