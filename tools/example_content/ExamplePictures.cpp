// The example's pictures: the menu's dusk and the room, three button faces, four things to find
// (each of one clear colour, so that a test tells them apart by a pixel), the task panel's bar, the
// inventory's bag and the line that strikes a task out.
#include "Canvas.h"
#include "ExampleContent.h"
#include "GeneratedSources.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace ZAV::ExampleContent {

namespace {

using DemoContent::CCanvas;
using DemoContent::CircleDistance;
using DemoContent::Hex;
using DemoContent::Mix;
using DemoContent::PolygonDistance;
using DemoContent::RoundedBoxDistance;
using DemoContent::SColor;
using DemoContent::SPoint;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr float kPi = 3.14159265f;
// The things to find are painted on pictures of this side.
constexpr int kThingSide = 96;

SColor Solid(uint32_t rgb)
{
    return Hex(rgb);
}

// A colour everywhere the distance is negative.
void Shape(CCanvas& canvas, const std::function<float(float, float)>& distance, const SColor& colour)
{
    canvas.Paint(distance, [colour](float, float) { return colour; });
}

void Box(CCanvas& canvas, float cx, float cy, float halfWidth, float halfHeight, float radius,
         const SColor& colour)
{
    Shape(
        canvas, [=](float x, float y) { return RoundedBoxDistance(x, y, cx, cy, halfWidth, halfHeight, radius); },
        colour);
}

void Disc(CCanvas& canvas, float cx, float cy, float radius, const SColor& colour)
{
    Shape(
        canvas, [=](float x, float y) { return CircleDistance(x, y, cx, cy, radius); }, colour);
}

// A ring of the thickness 2 x halfThickness around the radius.
void Ring(CCanvas& canvas, float cx, float cy, float radius, float halfThickness, const SColor& colour)
{
    Shape(
        canvas, [=](float x, float y) { return std::fabs(CircleDistance(x, y, cx, cy, radius)) - halfThickness; },
        colour);
}

// A soft shadow under a thing, so that it stands out of the room.
void Shadow(CCanvas& canvas, float cx, float cy, float radius)
{
    Shape(
        canvas, [=](float x, float y) { return CircleDistance(x, y * 2.5f, cx, cy * 2.5f, radius); },
        SColor{0, 0, 0, 0.3f});
}

// Evening over hills: a vertical gradient, the moon's glow and two dark ridges.
CCanvas Menu()
{
    CCanvas canvas(kScreenWidth, kScreenHeight);
    const SColor top = Solid(0x1B2250);
    const SColor bottom = Solid(0x7A446E);
    canvas.Fill([&](float, float y) { return Mix(top, bottom, y / kScreenHeight); });
    canvas.Glow(1060.0f, 190.0f, 260.0f, SColor{1.0f, 0.9f, 0.7f, 0.35f});
    Disc(canvas, 1060.0f, 190.0f, 56.0f, Solid(0xFFF2D0));
    const auto ridge = [](float x, float base, float phase) {
        return base + 26.0f * std::sin(x * 0.005f + phase) + 12.0f * std::sin(x * 0.013f + 2.0f * phase);
    };
    canvas.Paint([&](float x, float y) { return ridge(x, kScreenHeight - 190.0f, 0.7f) - y; },
                 [](float, float) { return Solid(0x3A2A4A); });
    canvas.Paint([&](float x, float y) { return ridge(x, kScreenHeight - 110.0f, 2.9f) - y; },
                 [](float, float) { return Solid(0x20182A); });
    return canvas;
}

// A room: a warm wall, a window on the night, a shelf, a table and the floor.
CCanvas Room()
{
    CCanvas canvas(kScreenWidth, kScreenHeight);
    const SColor wallTop = Solid(0xD8B58A);
    const SColor wallBottom = Solid(0xB88E62);
    const SColor floorNear = Solid(0x5A3C26);
    const SColor floorFar = Solid(0x7A553A);
    constexpr float kFloorTop = 580.0f;
    canvas.Fill([&](float, float y) {
        return y < kFloorTop ? Mix(wallTop, wallBottom, y / kFloorTop)
                             : Mix(floorFar, floorNear, (y - kFloorTop) / (kScreenHeight - kFloorTop));
    });
    // The window: a frame and the night behind it.
    Box(canvas, 310.0f, 210.0f, 130.0f, 110.0f, 6.0f, Solid(0x6B4A2E));
    canvas.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 310.0f, 210.0f, 116.0f, 96.0f, 4.0f); },
                 [](float, float y) { return Mix(Solid(0x101838), Solid(0x2A3A6A), (y - 114.0f) / 192.0f); });
    Box(canvas, 310.0f, 210.0f, 4.0f, 96.0f, 1.0f, Solid(0x6B4A2E));
    // The shelf the key lies on.
    Box(canvas, 960.0f, 306.0f, 170.0f, 10.0f, 3.0f, Solid(0x5E3F25));
    // The table, its top and two legs.
    Box(canvas, 470.0f, 520.0f, 290.0f, 14.0f, 4.0f, Solid(0x6E4A2C));
    for (const float legX : {215.0f, 725.0f})
        Box(canvas, legX, 590.0f, 14.0f, 60.0f, 3.0f, Solid(0x5A3C24));
    return canvas;
}

// A rounded button face; `light` from 0 (pressed) to 1 (under the mouse).
CCanvas ButtonFace(float light)
{
    constexpr int kWidth = 260;
    constexpr int kHeight = 64;
    CCanvas canvas(kWidth, kHeight);
    const SColor upper = Mix(Solid(0x1E5A56), Solid(0x4CC0B6), light);
    const SColor lower = Mix(Solid(0x123A38), Solid(0x2A8A82), light);
    const float cx = kWidth / 2.0f;
    const float cy = kHeight / 2.0f;
    canvas.Paint([=](float x, float y) { return RoundedBoxDistance(x, y, cx, cy, cx - 3.0f, cy - 4.0f, 18.0f); },
                 [=](float, float y) { return Mix(upper, lower, y / kHeight); });
    canvas.Paint(
        [=](float x, float y) {
            return std::fabs(RoundedBoxDistance(x, y, cx, cy, cx - 4.5f, cy - 5.5f, 16.5f)) - 1.2f;
        },
        [](float, float) {
            return SColor{1, 1, 1, 0.45f};
        });
    return canvas;
}

CCanvas Apple()
{
    CCanvas canvas(kThingSide, kThingSide);
    Shadow(canvas, 48.0f, 86.0f, 30.0f);
    Disc(canvas, 48.0f, 54.0f, 32.0f, Solid(0xD2302A));
    canvas.Glow(38.0f, 42.0f, 14.0f, SColor{1, 1, 1, 0.35f});
    Box(canvas, 49.0f, 18.0f, 2.5f, 9.0f, 2.0f, Solid(0x4A2E18));
    Shape(
        canvas, [](float x, float y) { return CircleDistance(x * 0.6f, y, 60.0f * 0.6f, 16.0f, 6.0f); },
        Solid(0x3C9A3C));
    return canvas;
}

CCanvas Cup()
{
    CCanvas canvas(kThingSide, kThingSide);
    Shadow(canvas, 44.0f, 86.0f, 30.0f);
    Ring(canvas, 72.0f, 50.0f, 13.0f, 4.0f, Solid(0x2A60C0));
    Box(canvas, 44.0f, 52.0f, 28.0f, 30.0f, 9.0f, Solid(0x2F70D8));
    Box(canvas, 44.0f, 24.0f, 28.0f, 3.0f, 2.0f, Solid(0x9FC0F0));
    return canvas;
}

CCanvas Key()
{
    CCanvas canvas(kThingSide, kThingSide);
    const SColor gold = Solid(0xE8B830);
    Ring(canvas, 26.0f, 48.0f, 15.0f, 6.0f, gold);
    Box(canvas, 60.0f, 48.0f, 26.0f, 5.0f, 2.0f, gold);
    for (const float toothX : {70.0f, 82.0f})
        Box(canvas, toothX, 58.0f, 4.0f, 8.0f, 1.5f, gold);
    return canvas;
}

CCanvas Star()
{
    CCanvas canvas(kThingSide, kThingSide);
    std::vector<SPoint> points;
    for (int i = 0; i < 10; ++i) {
        const float angle = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
        const float radius = i % 2 == 0 ? 44.0f : 19.0f;
        points.push_back({48.0f + radius * std::cos(angle), 50.0f + radius * std::sin(angle)});
    }
    Shape(
        canvas, [&points](float x, float y) { return PolygonDistance(x, y, points); }, Solid(0x3CB44B));
    return canvas;
}

// The task panel's bar along the bottom of the screen: dark, a little transparent, a light rim.
CCanvas PanelBar()
{
    constexpr int kHeight = 110;
    CCanvas canvas(kScreenWidth, kHeight);
    canvas.Fill([](float, float y) {
        return y < 3.0f ? SColor{1.0f, 0.9f, 0.7f, 0.8f}
                        : Mix(Hex(0x2A2018, 0.92f), Hex(0x120C08, 0.96f), y / kHeight);
    });
    return canvas;
}

// A sack with its neck tied.
CCanvas Bag()
{
    CCanvas canvas(kThingSide, kThingSide);
    Disc(canvas, 48.0f, 58.0f, 34.0f, Solid(0x8A5A30));
    Box(canvas, 48.0f, 20.0f, 14.0f, 10.0f, 5.0f, Solid(0x8A5A30));
    Box(canvas, 48.0f, 29.0f, 17.0f, 3.0f, 1.5f, Solid(0xD8B040));
    return canvas;
}

// White, so that the panel gives it the colour it wants; soft at both ends.
CCanvas StrikeLine()
{
    CCanvas canvas(64, 6);
    Box(canvas, 32.0f, 3.0f, 31.0f, 1.5f, 1.5f, Solid(0xFFFFFF));
    return canvas;
}

} // namespace

bool WritePictures(const std::string& assets)
{
    const std::string folder = assets + "/Texture/";
    const std::vector<std::pair<const char*, CCanvas>> pictures = {
        {"menu.png", Menu()},
        {"room.png", Room()},
        {"button.png", ButtonFace(0.5f)},
        {"button_over.png", ButtonFace(1.0f)},
        {"button_down.png", ButtonFace(0.0f)},
        {"apple.png", Apple()},
        {"cup.png", Cup()},
        {"key.png", Key()},
        {"star.png", Star()},
        {"panel.png", PanelBar()},
        {"bag.png", Bag()},
        {"strike.png", StrikeLine()},
    };
    if (!Tools::MakeFolderOf(kTool, folder + "menu.png"))
        return false;
    for (const auto& [name, canvas] : pictures) {
        const std::vector<uint8_t> png = Tools::EncodeRgbaPng(canvas.Rgba(), canvas.Width(), canvas.Height());
        if (png.empty()) {
            std::cerr << kTool << ": PNG encoding failed for " << name << "\n";
            return false;
        }
        if (!Tools::WriteFile(kTool, folder + name, std::string(png.begin(), png.end())))
            return false;
    }
    return true;
}

} // namespace ZAV::ExampleContent
