// The pictures around the media: the layers of the main menu's animated title, the two logos of
// the credits, the wallpaper, and the bonus archive that the credits export to the player's
// documents.
#include "DemoMedia.h"

#include "GeneratedSources.h"
#include "core/nrePackWriter.h"
#include "core/nreVirtualScreen.h"

#include <cmath>
#include <iostream>

namespace ZAV::DemoMedia {

namespace {

using DemoContent::Hex;

constexpr int kScreenWidth = NRE_DEFAULT_VIRTUAL_WIDTH;
constexpr int kScreenHeight = NRE_DEFAULT_VIRTUAL_HEIGHT;

CCanvas Lantern()
{
    CCanvas canvas(200, 200);
    PaintLantern(canvas, 100.0f, 6.0f, 160.0f, 1.0f, 1.0f);
    return canvas;
}

CCanvas Star()
{
    CCanvas canvas(64, 64);
    PaintStar(canvas, 32.0f, 32.0f, 16.0f, 0.0f, Hex(0xffe07a));
    return canvas;
}

CCanvas Glow()
{
    CCanvas canvas(256, 256);
    canvas.Glow(128.0f, 128.0f, 127.0f, Hex(0xffc860, 0.8f));
    return canvas;
}

// The studio's logo: the engine's name in a golden frame.
CCanvas CompanyLogo()
{
    CCanvas canvas(360, 150);
    canvas.Paint(
        [](float x, float y) {
            return DemoContent::RoundedBoxDistance(x, y, 180.0f, 75.0f, 170.0f, 66.0f, 18.0f);
        },
        [](float, float y) { return DemoContent::Mix(Hex(0x2a1a4a), Hex(0x140c28), y / 150.0f); });
    canvas.Paint(
        [](float x, float y) {
            return std::fabs(DemoContent::RoundedBoxDistance(x, y, 180.0f, 75.0f, 170.0f, 66.0f, 18.0f)) - 2.5f;
        },
        [](float, float) { return Hex(0xc89a4a); });
    PaintName(canvas, 180.0f, 75.0f, 70.0f, Hex(0xffd98a));
    return canvas;
}

// The game's logo: the lit lantern with the star beside it.
CCanvas GameLogo()
{
    CCanvas canvas(240, 200);
    PaintLantern(canvas, 110.0f, 6.0f, 160.0f, 1.0f, 1.0f);
    PaintStar(canvas, 206.0f, 40.0f, 16.0f, 0.3f, Hex(0xffe07a));
    return canvas;
}

CCanvas Wallpaper()
{
    CCanvas canvas(kScreenWidth, kScreenHeight);
    canvas.Fill([](float, float y) { return DemoContent::Mix(Hex(0x0b0820), Hex(0x2a1a50), y / kScreenHeight); });
    canvas.Glow(kScreenWidth / 2.0f, 350.0f, 420.0f, Hex(0xffc860, 0.3f));
    PaintLantern(canvas, kScreenWidth / 2.0f, 150.0f, 360.0f, 1.0f, 1.0f);
    PaintStar(canvas, kScreenWidth / 2.0f + 260.0f, 210.0f, 30.0f, 0.4f, Hex(0xffe07a));
    PaintName(canvas, kScreenWidth / 2.0f, 640.0f, 70.0f, Hex(0xffd98a));
    return canvas;
}

std::vector<uint8_t> Png(const CCanvas& canvas)
{
    return Tools::EncodeRgbaPng(canvas.Rgba(), canvas.Width(), canvas.Height());
}

// A plain ZIP (no password) of the wallpaper and the two logos with a note, as the credits'
// export unpacks it into the player's documents.
bool WriteBonusArchive(const std::string& path,
                       const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
{
    if (!Tools::MakeFolderOf("demo_media", path))
        return false;
    nrePackWriter zip(path, "");
    bool written = zip.IsOpen();
    const std::string note = "The Lantern Garden - a demo of the ZAV engine.\n"
                             "Every picture here was drawn by the demo's own tools.\n";
    written = written && zip.AddEntry("Lantern Garden/readme.txt", note.data(), note.size());
    for (const auto& [name, bytes] : files)
        written = written && zip.AddEntry("Lantern Garden/" + name, bytes.data(), bytes.size());
    written = zip.Close() && written;
    if (!written)
        std::cerr << "demo_media: cannot write " << path << "\n";
    return written;
}

} // namespace

bool WritePictures(const std::string& assets)
{
    const std::vector<uint8_t> wallpaper = Png(Wallpaper());
    const std::vector<uint8_t> companyLogo = Png(CompanyLogo());
    const std::vector<uint8_t> gameLogo = Png(GameLogo());
    return WriteBytes(assets + "/Texture/Title/lantern.png", Png(Lantern())) &&
           WriteBytes(assets + "/Texture/Title/star.png", Png(Star())) &&
           WriteBytes(assets + "/Texture/Title/glow.png", Png(Glow())) &&
           WriteBytes(assets + "/Texture/Credits/company_logo.png", companyLogo) &&
           WriteBytes(assets + "/Texture/Credits/game_logo.png", gameLogo) &&
           WriteBytes(assets + "/Bonus/wallpaper.png", wallpaper) &&
           WriteBonusArchive(assets + "/Bonus/LanternGarden.zip", {{"wallpaper.png", wallpaper},
                                                                   {"company_logo.png", companyLogo},
                                                                   {"game_logo.png", gameLogo}});
}

} // namespace ZAV::DemoMedia
