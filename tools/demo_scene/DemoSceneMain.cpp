// Generates the pictures of the demo's hidden-object scenes: the room and its close-up, the
// hidden objects and their task pictures, the find glow, the two task panels, the hint lamp, the
// inventory bag, the coin purse the drawer gives, the money box the purse goes into and the
// scene-complete banner. Every run writes the same bytes.
//
//   demo_scene [assets folder, default demo/assets]
#include "Canvas.h"
#include "DemoContent.h"
#include "GeneratedSources.h"
#include "SceneObjects.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <utility>

namespace ZAV::DemoScene {

using namespace DemoContent;

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr uint32_t kSceneSeed = 20261215;

// A warm room at night: papered wall, wainscot, floorboards, a window on the night, a shelf and a
// table for the objects to hide on, and dust specks so that the objects do not stand out at once.
CCanvas Room()
{
    CCanvas c(kScreenWidth, kScreenHeight);
    c.Fill([](float x, float y) {
        if (y > 560.0f) {
            const float board =
                std::fmod(x + (static_cast<int>(y / 40.0f) % 2) * 90.0f, 180.0f) < 3.0f ? 0.7f : 1.0f;
            SColor wood = Mix(Hex(0x7a4a26), Hex(0x3a2010), (y - 560.0f) / 208.0f);
            wood.r *= board;
            wood.g *= board;
            wood.b *= board;
            return std::fmod(y - 560.0f, 40.0f) < 2.0f ? Hex(0x2a160a) : wood;
        }
        if (y > 430.0f)
            return std::fmod(x, 120.0f) < 4.0f ? Hex(0x4a2c16)
                                               : Mix(Hex(0x8a5a32), Hex(0x5e3a1e), (y - 430.0f) / 130.0f);
        const float stripe = std::fmod(x, 60.0f) < 30.0f ? 1.0f : 0.93f;
        SColor paper = Mix(Hex(0x9a6e8e), Hex(0x5a3a5e), y / 430.0f);
        paper.r *= stripe;
        paper.g *= stripe;
        paper.b *= stripe;
        return paper;
    });
    // The window with the night and the moon.
    c.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 1040, 200, 150, 130, 6); },
            [](float, float) { return Hex(0x5a3a1e); });
    c.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 1040, 200, 134, 114, 2); },
            [](float, float y) { return Mix(Hex(0x0b1030), Hex(0x2a3a78), (y - 86.0f) / 228.0f); });
    c.Glow(1100, 150, 60, Hex(0xdfe8ff, 0.5f));
    c.Paint([](float x, float y) { return CircleDistance(x, y, 1100, 150, 26); },
            [](float, float) { return Hex(0xfdfbea); });
    c.Paint(
        [](float x, float y) {
            return std::min(RoundedBoxDistance(x, y, 1040, 200, 4, 114, 0),
                            RoundedBoxDistance(x, y, 1040, 200, 134, 4, 0));
        },
        [](float, float) { return Hex(0x5a3a1e); });
    // The shelf on the left and the table in the middle.
    c.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 260, 250, 200, 10, 3); },
            [](float, float) { return Hex(0x6e4422); });
    c.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 260, 262, 196, 4, 2); },
            [](float, float) { return Hex(0x3a2010, 0.6f); });
    c.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 640, 470, 260, 14, 4); },
            [](float, float) { return Hex(0x8a5a2c); });
    c.Paint(
        [](float x, float y) {
            return std::min(RoundedBoxDistance(x, y, 410, 580, 12, 100, 3),
                            RoundedBoxDistance(x, y, 870, 580, 12, 100, 3));
        },
        [](float, float) { return Hex(0x5e3a1e); });
    // The rug.
    c.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 640, 700, 340, 46, 20); },
            [](float x, float) { return std::fmod(x, 40.0f) < 20.0f ? Hex(0x7a2a3a) : Hex(0x6a2232); });
    std::mt19937 random(kSceneSeed);
    for (int i = 0; i < 400; ++i) {
        const float x = Uniform(random) * kScreenWidth;
        const float y = Uniform(random) * kScreenHeight;
        c.Glow(x, y, 1.0f + Uniform(random) * 3.0f, SColor{1.0f, 0.9f, 0.7f, 0.15f + 0.2f * Uniform(random)});
    }
    // The lamp's warm light over everything.
    c.Glow(640, 300, 520, Hex(0xffc070, 0.18f));
    return c;
}

// The close-up: the open drawer of the table, seen from above.
CCanvas CloseUp()
{
    CCanvas c(kScreenWidth, kScreenHeight);
    c.Fill([](float x, float y) {
        const float grain = 0.92f + 0.08f * std::sin(y * 0.09f + 3.0f * std::sin(x * 0.004f));
        SColor wood = Mix(Hex(0x8a5a2c), Hex(0x5e3a1e), y / kScreenHeight);
        wood.r *= grain;
        wood.g *= grain;
        wood.b *= grain;
        return wood;
    });
    c.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 683, 340, 520, 260, 12); },
            [](float, float y) { return Mix(Hex(0x3a2412), Hex(0x22140a), y / 600.0f); });
    c.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 683, 340, 500, 240, 8); },
            [](float x, float y) { return Mix(Hex(0x5a1e2a), Hex(0x3a1220), (x + y) / 1800.0f); });
    c.Glow(683, 300, 560, Hex(0xffc070, 0.15f));
    return c;
}

// The bar along the bottom of the screen the task panel lies on.
CCanvas PanelBar(uint32_t top, uint32_t bottom)
{
    constexpr int kHeight = 128;
    CCanvas c(kScreenWidth, kHeight);
    c.Paint(
        [](float x, float y) {
            return RoundedBoxDistance(x, y, kScreenWidth / 2.0f, kHeight / 2.0f + 8.0f, kScreenWidth / 2.0f - 6.0f,
                                      kHeight / 2.0f - 4.0f, 18);
        },
        [=](float, float y) { return Mix(Hex(top, 0.94f), Hex(bottom, 0.97f), y / kHeight); });
    c.Paint(
        [](float x, float y) {
            return std::fabs(RoundedBoxDistance(x, y, kScreenWidth / 2.0f, kHeight / 2.0f + 8.0f,
                                                kScreenWidth / 2.0f - 12.0f, kHeight / 2.0f - 10.0f, 14)) -
                   1.2f;
        },
        [](float, float) { return Hex(0xe0b060, 0.8f); });
    return c;
}

// The light that flares over a found object and fades.
CCanvas FindGlow()
{
    CCanvas c(192, 192);
    c.Glow(96, 96, 95, Hex(0xfff0b0, 0.8f));
    c.Glow(96, 96, 40, SColor{1, 1, 1, 0.9f});
    c.Paint([](float x, float y) { return std::fabs(CircleDistance(x, y, 96, 96, 70)) - 2.0f; },
            [](float, float) { return Hex(0xffffff, 0.7f); });
    return c;
}

// The hint: an oil lamp on a round button; the dim one while the hint recharges.
CCanvas HintLamp(bool ready)
{
    CCanvas c(112, 112);
    const float light = ready ? 1.0f : 0.45f;
    c.Paint([](float x, float y) { return CircleDistance(x, y, 56, 56, 52); },
            [](float, float) { return Hex(0x2a1a3a, 0.9f); });
    c.Paint([](float x, float y) { return std::fabs(CircleDistance(x, y, 56, 56, 50)) - 2.0f; },
            [](float, float) { return Hex(0xe0b060); });
    if (ready)
        c.Glow(56, 40, 40, Hex(0xffd070, 0.7f));
    c.Paint(
        [](float x, float y) {
            return std::min(RoundedBoxDistance(x, y, 56, 72, 26, 12, 10),
                            RoundedBoxDistance(x, y, 56, 88, 14, 4, 2));
        },
        [=](float, float) { return Mix(Hex(0x3a2a18), Hex(0xe0a040), light); });
    c.Paint(
        [](float x, float y) {
            return PolygonDistance(x, y, {{56, 22}, {64, 42}, {56, 58}, {48, 42}});
        },
        [=](float, float) { return Mix(Hex(0x404040), Hex(0xffd060), light); });
    return c;
}

// The inventory: a leather bag in the corner.
CCanvas Bag()
{
    CCanvas c(112, 112);
    c.Paint(
        [](float x, float y) {
            return std::min(RoundedBoxDistance(x, y, 56, 70, 40, 34, 16),
                            PolygonDistance(x, y, {{30, 40}, {82, 40}, {70, 22}, {42, 22}}));
        },
        [](float, float y) { return Mix(Hex(0xa0683a), Hex(0x5a3418), y / 112.0f); });
    c.Paint([](float x, float y) { return std::fabs(RoundedBoxDistance(x, y, 56, 44, 30, 3, 1)) - 1.0f; },
            [](float, float) { return Hex(0x2a160a); });
    c.Paint([](float x, float y) { return CircleDistance(x, y, 56, 56, 6); },
            [](float, float) { return Hex(0xe0b060); });
    return c;
}

// The coin purse the drawer gives once everything in it is found: a leather pouch tied at the
// neck with a gold cord and a coin peeping out, shown in the scenes' inventory beside the bag.
CCanvas Purse()
{
    CCanvas c(96, 96);
    c.Glow(48, 52, 46, Hex(0xffd070, 0.35f));
    const auto pouch = [](float x, float y) {
        return std::min(CircleDistance(x, y, 48, 60, 28),
                        PolygonDistance(x, y, {{34, 40}, {62, 40}, {70, 24}, {26, 24}}));
    };
    c.Paint([&](float x, float y) { return pouch(x, y) - 1.5f; },
            [](float, float) { return Hex(0x1a1008, 0.9f); });
    c.Paint(pouch, [](float x, float y) { return Mix(Hex(0xb07a44), Hex(0x5a3418), (y + 0.3f * x) / 110.0f); });
    c.Paint([](float x, float y) { return CircleDistance(x, y, 44, 22, 9); },
            [](float, float) { return Hex(0xf0c850); });
    c.Paint([](float x, float y) { return std::fabs(CircleDistance(x, y, 44, 22, 6)) - 0.8f; },
            [](float, float) { return Hex(0xa07820); });
    c.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 48, 40, 17, 3, 2); },
            [](float, float) { return Hex(0xe0b060); });
    c.Paint(
        [](float x, float y) {
            return std::min(CircleDistance(x, y, 64, 44, 4), RoundedBoxDistance(x, y, 66, 50, 2, 7, 1));
        },
        [](float, float) { return Hex(0xe0b060); });
    c.Glow(38, 56, 12, SColor{1, 1, 1, 0.3f});
    return c;
}

// The room's money box on the floor: a small wooden chest with brass corners and a coin slot in
// its lid. Filled (the purse put into it), coins heap on the lid in a warm glow.
CCanvas MoneyBox(bool filled)
{
    CCanvas c(128, 112);
    if (filled)
        c.Glow(64, 52, 62, Hex(0xffd070, 0.45f));
    const auto chest = [](float x, float y) { return RoundedBoxDistance(x, y, 64, 72, 50, 30, 6); };
    const auto lid = [](float x, float y) { return RoundedBoxDistance(x, y, 64, 38, 54, 10, 5); };
    c.Paint([&](float x, float y) { return std::min(chest(x, y), lid(x, y)) - 1.5f; },
            [](float, float) { return Hex(0x1a1008, 0.9f); });
    c.Paint(chest, [](float, float y) { return Mix(Hex(0x9a6234), Hex(0x4a2a12), (y - 42.0f) / 60.0f); });
    c.Paint(lid, [](float, float y) { return Mix(Hex(0xb47a44), Hex(0x7a4a22), (y - 28.0f) / 20.0f); });
    for (const float x : {18.0f, 110.0f})
        c.Paint([=](float px, float py) { return RoundedBoxDistance(px, py, x, 72, 5, 28, 2); },
                [](float, float) { return Hex(0xe0b060); });
    c.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 64, 36, 18, 2.5f, 1); },
            [](float, float) { return Hex(0x140a04); });
    c.Paint([](float x, float y) { return CircleDistance(x, y, 64, 74, 7); },
            [](float, float) { return Hex(0xe0b060); });
    if (filled) {
        for (const auto& [x, y] : {std::pair{44.0f, 22.0f}, std::pair{62.0f, 18.0f}, std::pair{80.0f, 23.0f},
                                   std::pair{54.0f, 12.0f}, std::pair{72.0f, 10.0f}}) {
            c.Paint([=](float px, float py) { return CircleDistance(px, py, x, y, 9); },
                    [](float, float) { return Hex(0xf0c850); });
            c.Paint([=](float px, float py) { return std::fabs(CircleDistance(px, py, x, y, 6)) - 0.8f; },
                    [](float, float) { return Hex(0xa07820); });
        }
    }
    return c;
}

// The banner of the scene-complete screen.
CCanvas Banner()
{
    CCanvas c(720, 320);
    c.Glow(360, 160, 300, Hex(0xffd070, 0.35f));
    c.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 360, 160, 330, 130, 26); },
            [](float, float y) { return Mix(Hex(0x3a2458, 0.96f), Hex(0x1a1030, 0.98f), y / 320.0f); });
    c.Paint([](float x, float y) { return std::fabs(RoundedBoxDistance(x, y, 360, 160, 318, 118, 20)) - 2.0f; },
            [](float, float) { return Hex(0xe0b060); });
    return c;
}

// The picture of a task on the close-up's bar: the object's own, shrunk (area-averaged, in
// premultiplied alpha) so that the tallest fits the bar's face.
constexpr int kTaskPictureHeight = 92;

CCanvas TaskPicture(CCanvas object)
{
    if (object.Height() <= kTaskPictureHeight)
        return object;
    constexpr int kSamples = 4;
    const float factor = static_cast<float>(object.Height()) / kTaskPictureHeight;
    const int width = static_cast<int>(std::lround(object.Width() / factor));
    CCanvas task(width, kTaskPictureHeight);
    for (int y = 0; y < kTaskPictureHeight; ++y)
        for (int x = 0; x < width; ++x) {
            SColor sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const int ox =
                        std::min(object.Width() - 1, static_cast<int>((x + (sx + 0.5f) / kSamples) * factor));
                    const int oy =
                        std::min(object.Height() - 1, static_cast<int>((y + (sy + 0.5f) / kSamples) * factor));
                    const SColor& c = object.At(ox, oy);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            SColor& out = task.At(x, y);
            out.a = sum.a / (kSamples * kSamples);
            if (sum.a > 0.0f)
                out = SColor{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, out.a};
        }
    return task;
}

bool Write(const CCanvas& canvas, const std::string& path)
{
    return Tools::MakeFolderOf("demo_scene", path) && WritePng(canvas, path);
}

} // namespace

bool WriteScenePictures(const std::string& assets)
{
    const std::string room = assets + "/Texture/Scenes/Room/";
    bool written = Write(Room(), room + "room.png") && Write(CloseUp(), room + "closeup.png") &&
                   Write(PanelBar(0x4a2c5a, 0x24142e), room + "panel_text.png") &&
                   Write(PanelBar(0x5a3a1e, 0x2a180a), room + "panel_pictures.png") &&
                   Write(FindGlow(), room + "find_glow.png") && Write(HintLamp(true), room + "hint.png") &&
                   Write(HintLamp(false), room + "hint_charging.png") && Write(Bag(), room + "inventory.png") &&
                   Write(Banner(), room + "complete.png") && Write(Purse(), room + "Items/purse.png") &&
                   Write(MoneyBox(false), room + "moneybox.png") &&
                   Write(MoneyBox(true), room + "moneybox_filled.png");
    for (const SSceneObject& object : HiddenObjects())
        written = written && Write(object.picture, room + "Objects/" + object.name + ".png") &&
                  Write(TaskPicture(object.picture), room + "Objects/Tasks/" + object.name + ".png");
    return written;
}

} // namespace ZAV::DemoScene

int main(int argc, char** argv)
{
    const std::optional<std::string> folder =
        ZAV::Tools::AssetsFolderArgument("demo_scene", argc, argv, std::string(ZAV_SOURCE_DIR) + "/demo/assets");
    if (!folder)
        return 0;
    const std::string& assets = *folder;
    return ZAV::DemoScene::WriteScenePictures(assets) ? 0 : 1;
}
