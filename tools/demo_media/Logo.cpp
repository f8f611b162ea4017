// The demo's logo, drawn at any size: the lantern of the lantern garden, its star and the
// engine's name in block letters.
#include "DemoMedia.h"

#include <algorithm>
#include <cmath>

namespace ZAV::DemoMedia {

using DemoContent::CircleDistance;
using DemoContent::Hex;
using DemoContent::Mix;
using DemoContent::PolygonDistance;
using DemoContent::RoundedBoxDistance;

namespace {

SColor Faded(SColor colour, float opacity)
{
    // Only alpha is scaled; the colour itself is kept.
    colour.a *= opacity;
    return colour;
}

// The points, given in a unit box, placed in a box of the size at (x, y).
std::vector<SPoint> Placed(const std::vector<SPoint>& unit, float x, float y, float width, float height)
{
    std::vector<SPoint> points;
    for (const SPoint& p : unit)
        points.push_back({x + p.x * width, y + p.y * height});
    return points;
}

} // namespace

float SmoothStep(float from, float to, float value)
{
    // The value is first mapped to 0..1 across [from, to] and clamped, then eased with 3t² - 2t³.
    // For example, a value a quarter of the way gives t = 0.25 and a result of 0.15625.
    const float t = std::clamp((value - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void PaintLantern(CCanvas& canvas, float cx, float top, float size, float light, float opacity)
{
    // The lantern is drawn on a 100-pixel-tall plan; with its glow it takes 120 x 120 of it
    // around (cx, top + 56).
    const float s = size / 100.0f;
    const SColor metal = Faded(Hex(0x3a2a4a), opacity);
    const SColor rim = Faded(Hex(0xc89a4a), opacity);
    // Glass and flame mix from their dark to their bright colour by light, and everything is faded
    // by opacity before painting.
    const SColor glass = Faded(Mix(Hex(0x4a3a5a), Hex(0xffd98a), light), opacity);
    const SColor flame = Faded(Mix(Hex(0x6a4a3a), Hex(0xfff6d0), light), opacity);
    // No glow is drawn for a dark lantern.
    if (light > 0.0f)
        canvas.Glow(cx, top + 56.0f * s, 60.0f * s, Faded(Hex(0xffc860, 0.55f * light), opacity));
    // The handle: a ring above the cap.
    canvas.Paint([&](float x,
                     float y) { return std::fabs(CircleDistance(x, y, cx, top + 8.0f * s, 7.0f * s)) - 1.8f * s; },
                 [&](float, float) { return rim; });
    // The cap is a trapezoid whose top spans only the middle 0.4 of its 52 * s width.
    const std::vector<SPoint> cap = Placed({{0.3f, 0.0f}, {0.7f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}},
                                           cx - 26.0f * s, top + 15.0f * s, 52.0f * s, 14.0f * s);
    canvas.Paint([&](float x, float y) { return PolygonDistance(x, y, cap); },
                 [&](float, float) { return metal; });
    // Taking fabs of a distance and subtracting a width turns a shape into a band around its edge.
    // It is painted after the fill so the rim lies over the cap.
    canvas.Paint([&](float x, float y) { return std::fabs(PolygonDistance(x, y, cap)) - 1.2f * s; },
                 [&](float, float) { return rim; });
    // The glass body with its frame.
    const float bodyY = top + 56.0f * s;
    canvas.Paint([&](float x,
                     float y) { return RoundedBoxDistance(x, y, cx, bodyY, 22.0f * s, 26.0f * s, 5.0f * s); },
                 [&](float x, float y) {
                     // d is the distance from the body's centre, with the vertical squeezed by
                     // 0.8, measured in units of 26 * s.
                     const float d = std::hypot(x - cx, (y - bodyY) * 0.8f) / (26.0f * s);
                     // The darkening grows with d by 1.2 - 0.6 * light. Unlit, the edge reaches
                     // full dark near d = 0.83; fully lit, the same d only darkens to 0.5.
                     return Mix(glass, Faded(Hex(0x2a1a3a), opacity),
                                std::clamp(d * (1.2f - light * 0.6f), 0.0f, 1.0f));
                 });
    canvas.Paint(
        [&](float x, float y) {
            return std::fabs(RoundedBoxDistance(x, y, cx, bodyY, 22.0f * s, 26.0f * s, 5.0f * s)) - 2.2f * s;
        },
        [&](float, float) { return rim; });
    // A thin upright bar of rim at 70% alpha divides the glass down its middle.
    canvas.Paint([&](float x,
                     float y) { return RoundedBoxDistance(x, y, cx, bodyY, 1.2f * s, 26.0f * s, 0.5f * s); },
                 [&](float, float) { return Faded(rim, 0.7f); });
    // The flame: a drop shape, a circle under a triangle.
    const std::vector<SPoint> tip =
        Placed({{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}}, cx - 6.5f * s, bodyY - 14.0f * s, 13.0f * s, 14.0f * s);
    canvas.Paint(
        [&](float x, float y) {
            // Taking the smaller of two distances unites the shapes: a circle of radius 7 * s just
            // below bodyY and a triangle rising 14 * s above it.
            return std::min(CircleDistance(x, y, cx, bodyY + 3.0f * s, 7.0f * s), PolygonDistance(x, y, tip));
        },
        [&](float, float) { return flame; });
    // The base.
    canvas.Paint(
        [&](float x, float y) {
            // The base is centred at top + 88 * s, below the glass, and gets its own rim next.
            return RoundedBoxDistance(x, y, cx, top + 88.0f * s, 28.0f * s, 5.0f * s, 3.0f * s);
        },
        [&](float, float) { return metal; });
    canvas.Paint(
        [&](float x, float y) {
            return std::fabs(RoundedBoxDistance(x, y, cx, top + 88.0f * s, 28.0f * s, 5.0f * s, 3.0f * s)) -
                   1.2f * s;
        },
        [&](float, float) { return rim; });
}

void PaintStar(CCanvas& canvas, float cx, float cy, float radius, float angle, const SColor& colour)
{
    std::vector<SPoint> star;
    // Ten points alternate between the full radius and 0.42 of it, 36° apart.
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? radius : radius * 0.42f;
        // The -π/2 places the first point straight up when angle is 0.
        const float a = angle + static_cast<float>(i) * 3.14159265f / 5.0f - 3.14159265f / 2.0f;
        star.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    // The halo spreads to 1.8 times the radius at 40% of the colour's alpha.
    canvas.Glow(cx, cy, radius * 1.8f, SColor{colour.r, colour.g, colour.b, colour.a * 0.4f});
    canvas.Paint([&](float x, float y) { return PolygonDistance(x, y, star); },
                 [&](float, float) { return colour; });
}

void PaintName(CCanvas& canvas, float cx, float cy, float height, const SColor& colour)
{
    // Z, a Lambda-shaped A with its bar, V; each letter in a box 0.8 of the height wide.
    const float width = height * 0.8f;
    const float gap = height * 0.22f;
    // The three letters and two gaps are centred on cx. For example, height 44 gives width 35.2
    // and gap 9.68, a total of 124.96, so left is cx - 62.48.
    const float left = cx - (3.0f * width + 2.0f * gap) / 2.0f;
    const float topY = cy - height / 2.0f;
    const std::vector<std::vector<SPoint>> letters = {
        Placed({{0, 0},
                {1, 0},
                {1, 0.2f},
                {0.34f, 0.8f},
                {1, 0.8f},
                {1, 1},
                {0, 1},
                {0, 0.8f},
                {0.66f, 0.2f},
                {0, 0.2f}},
               left, topY, width, height),
        Placed({{0, 1}, {0.38f, 0}, {0.62f, 0}, {1, 1}, {0.76f, 1}, {0.5f, 0.3f}, {0.24f, 1}}, left + width + gap,
               topY, width, height),
        Placed({{0, 0}, {0.24f, 0}, {0.5f, 0.7f}, {0.76f, 0}, {1, 0}, {0.62f, 1}, {0.38f, 1}},
               left + 2.0f * (width + gap), topY, width, height),
    };
    // barX is the middle of the second letter, where the A's bar sits.
    const float barX = left + width + gap + width / 2.0f;
    for (const auto& letter : letters)
        canvas.Paint([&](float x, float y) { return PolygonDistance(x, y, letter); },
                     [&](float, float) { return colour; });
    canvas.Paint(
        [&](float x, float y) {
            // The bar lies at 0.7 of the height from the top. Its corner radius stays at 1 pixel
            // whatever the size.
            return RoundedBoxDistance(x, y, barX, topY + height * 0.7f, width * 0.3f, height * 0.07f, 1.0f);
        },
        [&](float, float) { return colour; });
}

} // namespace ZAV::DemoMedia
