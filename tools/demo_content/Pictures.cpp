// The demo's pictures: two screen backgrounds, the button states, a panel, the looks of the
// options' and players' widgets, four objects with transparent edges, the particle sprite and the
// engine's common textures.
#include "Canvas.h"
#include "DemoContent.h"
#include "GeneratedSources.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZAV::DemoContent {

namespace {

// Screen size in pixels; each backdrop is drawn at exactly this size.
constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr float kPi = 3.14159265f;

// Night sky: three-stop vertical gradient, soft lights and a row of hills at the bottom.
CCanvas Backdrop(const SColor& top, const SColor& middle, const SColor& bottom, const SColor& lights,
                 const SColor& hills, int lightCount, uint32_t seed)
{
    // The shape and colour callbacks below take pixel coordinates with y growing downward, and a
    // shape's distance is negative inside it, as the hills' ridge(x) - y shows: pixels below the
    // ridge line get a negative value and are painted.
    CCanvas canvas(kScreenWidth, kScreenHeight);
    canvas.Fill([&](float, float y) {
        const float t = y / kScreenHeight;
        // The middle stop sits at 55% of the height. For example, y = 384 gives t = 0.5 and a
        // colour 0.5 / 0.55 ≈ 91% of the way from top to middle, while y = 600 gives t ≈ 0.781 and
        // (0.781 - 0.55) / 0.45 ≈ 51% from middle to bottom.
        return t < 0.55f ? Mix(top, middle, t / 0.55f) : Mix(middle, bottom, (t - 0.55f) / 0.45f);
    });
    // The same seed always draws the same sky. Every Uniform draw below uses this one generator,
    // so reordering or adding draws changes the picture even for an unchanged seed.
    std::mt19937 random(seed);
    for (int i = 0; i < lightCount; ++i) {
        const float x = Uniform(random) * kScreenWidth;
        // The large lights stay in the upper 70% of the screen. Their radius runs from 20 to 110,
        // and their alpha is 25% to 75% of the lights colour's own alpha.
        const float y = Uniform(random) * kScreenHeight * 0.7f;
        const float radius = 20.0f + Uniform(random) * 90.0f;
        SColor c = lights;
        c.a *= 0.25f + 0.5f * Uniform(random);
        canvas.Glow(x, y, radius, c);
    }
    // Six times as many small white dots of radius 1.5 to 4 are scattered over the upper 60% of
    // the screen.
    for (int i = 0; i < lightCount * 6; ++i) {
        const float x = Uniform(random) * kScreenWidth;
        const float y = Uniform(random) * kScreenHeight * 0.6f;
        canvas.Glow(x, y, 1.5f + Uniform(random) * 2.5f, SColor{1, 1, 1, 0.5f + 0.5f * Uniform(random)});
    }
    // The ridge is a base height plus two sine waves, so it strays at most 28 + 14 = 42 pixels
    // above or below that height.
    const auto ridge = [](float x, float phase, float height) {
        return height + 28.0f * std::sin(x * 0.0045f + phase) + 14.0f * std::sin(x * 0.011f + 2.0f * phase);
    };
    // The far hills are tinted 45% toward the sky's middle colour and drawn first, so the nearer,
    // lower ridge covers them.
    SColor far = Mix(hills, middle, 0.45f);
    canvas.Paint([&](float x, float y) { return ridge(x, 1.3f, kScreenHeight - 170.0f) - y; },
                 [&](float, float) { return far; });
    canvas.Paint([&](float x, float y) { return ridge(x, 4.1f, kScreenHeight - 95.0f) - y; },
                 [&](float, float y) {
                     // The near hills darken toward black with depth. t is about 0.015 at their
                     // highest point (y ≈ 768 - 137) and about 0.7 at the bottom edge.
                     return Mix(hills, Hex(0x000000), (y - (kScreenHeight - 140.0f)) / 200.0f);
                 });
    return canvas;
}

// A rounded button face: gradient body, a lighter rim and a thin highlight along the top.
CCanvas ButtonFace(const SColor& upper, const SColor& lower, const SColor& rim, float pressedOffset)
{
    // The three button states share this size and differ only in colours and pressedOffset.
    constexpr int kWidth = 320;
    constexpr int kHeight = 72;
    CCanvas canvas(kWidth, kHeight);
    const float cx = kWidth / 2.0f;
    // A positive pressedOffset (2 for the down state) moves the whole face down, so the button
    // looks pushed in.
    const float cy = kHeight / 2.0f + pressedOffset;
    const float halfWidth = kWidth / 2.0f - 4.0f;
    // The body is 312 by 60 pixels, leaving room in the canvas for the shadow below it.
    const float halfHeight = kHeight / 2.0f - 6.0f;
    // The shadow is the body's shape moved 3 pixels down and drawn first, so only its lower edge
    // shows beneath the face.
    canvas.Paint([&](float x,
                     float y) { return RoundedBoxDistance(x, y, cx, cy + 3.0f, halfWidth, halfHeight, 20.0f); },
                 [](float, float) {
                     return SColor{0, 0, 0, 0.35f};
                 });
    // The gradient runs from upper at the body's top edge (t = 0) to lower at its bottom edge (t =
    // 1).
    canvas.Paint([&](float x, float y) { return RoundedBoxDistance(x, y, cx, cy, halfWidth, halfHeight, 20.0f); },
                 [&](float, float y) { return Mix(upper, lower, (y - (cy - halfHeight)) / (2.0f * halfHeight)); });
    // fabs(d) - 1.5 paints a band 3 pixels wide around a box shrunk by 1.5, so the rim lies just
    // inside the body's edge. The radius is also cut by 1.5 to keep the corners concentric.
    canvas.Paint(
        [&](float x, float y) {
            return std::fabs(RoundedBoxDistance(x, y, cx, cy, halfWidth - 1.5f, halfHeight - 1.5f, 18.5f)) - 1.5f;
        },
        [&](float, float) { return rim; });
    // The highlight is a pill 6 pixels tall, 16.5 pixels above the centre and 32 pixels narrower
    // than the body.
    canvas.Paint(
        [&](float x, float y) {
            return RoundedBoxDistance(x, y, cx, cy - halfHeight * 0.55f, halfWidth - 16.0f, 3.0f, 3.0f);
        },
        [](float, float) {
            return SColor{1, 1, 1, 0.18f};
        });
    return canvas;
}

// A 720 by 420 dialog face with a gold rim.
CCanvas Panel()
{
    constexpr int kWidth = 720;
    constexpr int kHeight = 420;
    CCanvas canvas(kWidth, kHeight);
    // inset is the margin from each canvas edge; the 28-pixel corner radius stays the same for
    // every inset.
    const auto box = [](float x, float y, float inset) {
        return RoundedBoxDistance(x, y, kWidth / 2.0f, kHeight / 2.0f, kWidth / 2.0f - inset,
                                  kHeight / 2.0f - inset, 28.0f);
    };
    // Opaque: what lies under a dialog (the menu's subtitle under the players' name field) must
    // not show through its face.
    canvas.Paint([&](float x, float y) { return box(x, y, 4.0f); },
                 [](float, float y) { return Mix(Hex(0x1d1438), Hex(0x0c1a30), y / kHeight); });
    // The rim band spans 4.5 to 7.5 pixels in from the canvas edge, inside the body, whose edge
    // lies 4 pixels in.
    canvas.Paint([&](float x, float y) { return std::fabs(box(x, y, 6.0f)) - 1.5f; },
                 [](float, float) { return Hex(0xe8c66a, 0.9f); });
    return canvas;
}

// A slider's track, its fill and its thumb. The track and the fill are as large as the slider's
// rectangle (the fill is cut at the thumb), with the bar in the middle of it.
constexpr int kSliderWidth = 320;
// The thumb is a square with the slider's height as its side.
constexpr int kSliderHeight = 28;

CCanvas SliderBar(const SColor& left, const SColor& right, const SColor& rim)
{
    // The track and the fill share this shape and differ only in colours.
    CCanvas canvas(kSliderWidth, kSliderHeight);
    const auto bar = [](float x, float y) {
        return RoundedBoxDistance(x, y, kSliderWidth / 2.0f, kSliderHeight / 2.0f, kSliderWidth / 2.0f - 2.0f,
                                  6.0f, 6.0f);
    };
    // The colour blends left to right across the whole width, so a fill cut at the thumb shows
    // only the left part of the gradient.
    canvas.Paint(bar, [&](float x, float) { return Mix(left, right, x / kSliderWidth); });
    // The band covers distances from -1.5 to 0, so the rim is 1.5 pixels wide and lies wholly
    // inside the 12-pixel-tall bar.
    canvas.Paint([&](float x, float y) { return std::fabs(bar(x, y) + 0.75f) - 0.75f; },
                 [&](float, float) { return rim; });
    return canvas;
}

// A 28 by 28 gold knob: a shadow, a gradient body and a darker ring.
CCanvas SliderThumb()
{
    CCanvas canvas(kSliderHeight, kSliderHeight);
    const float c = kSliderHeight / 2.0f;
    // The shadow has radius 12 and sits 1.5 pixels lower than the body of radius 11, so it shows
    // mainly below the knob.
    canvas.Paint([&](float x, float y) { return CircleDistance(x, y, c, c + 1.5f, c - 2.0f); },
                 [](float, float) {
                     return SColor{0, 0, 0, 0.4f};
                 });
    canvas.Paint([&](float x, float y) { return CircleDistance(x, y, c, c, c - 3.0f); },
                 [&](float, float y) { return Mix(Hex(0xfff2b0), Hex(0xd9a030), y / kSliderHeight); });
    // The ring runs from radius 9.5 to 11.5, half a pixel past the body's edge.
    canvas.Paint([&](float x, float y) { return std::fabs(CircleDistance(x, y, c, c, c - 3.5f)) - 1.0f; },
                 [](float, float) { return Hex(0x7a4a10, 0.9f); });
    return canvas;
}

// A check box: a rounded square, with a tick when on.
CCanvas CheckBox(bool on)
{
    // Both check box states share this 36-pixel square.
    constexpr int kSide = 36;
    CCanvas canvas(kSide, kSide);
    const auto box = [](float x, float y) {
        return RoundedBoxDistance(x, y, kSide / 2.0f, kSide / 2.0f, kSide / 2.0f - 3.0f, kSide / 2.0f - 3.0f,
                                  7.0f);
    };
    canvas.Paint(box, [](float, float y) { return Mix(Hex(0x2e1a5c), Hex(0x160c30), y / kSide); });
    // The rim covers distances from -2.25 to 0.25, straddling the box's edge.
    canvas.Paint([&](float x, float y) { return std::fabs(box(x, y) + 1.0f) - 1.25f; },
                 [](float, float) { return Hex(0xd9b45a); });
    if (on) {
        // The tick's vertices are canvas pixels, listed in order around the outline of a thick
        // check mark.
        const std::vector<SPoint> tick = {{9, 18}, {13, 14}, {16, 18}, {26, 8}, {30, 12}, {16, 26}};
        canvas.Paint([&](float x, float y) { return PolygonDistance(x, y, tick); },
                     [](float, float) { return Hex(0xffe08a); });
    }
    return canvas;
}

// A rounded frame with a dark inside: behind the edit field and the list of players.
CCanvas Frame(int width, int height)
{
    // Drawn at any size; the edit field and the player list each pass their own.
    CCanvas canvas(width, height);
    // The lambda copies width and height ([=]), so the shape stays valid while Paint runs.
    const auto box = [=](float x, float y, float inset) {
        return RoundedBoxDistance(x, y, width / 2.0f, height / 2.0f, width / 2.0f - inset, height / 2.0f - inset,
                                  12.0f);
    };
    canvas.Paint([&](float x, float y) { return box(x, y, 2.0f); },
                 [](float, float) { return Hex(0x05030f, 0.7f); });
    // The rim band lies 2 to 4 pixels in from the canvas edge, over the translucent inside.
    canvas.Paint([&](float x, float y) { return std::fabs(box(x, y, 3.0f)) - 1.0f; },
                 [](float, float) { return Hex(0xb08a3a, 0.9f); });
    return canvas;
}

// The loading screen's progress bar: a frame with a clear window, drawn over the fill, and the
// fill that the bar squeezes into the filled part of the window (so its colours run top to
// bottom only). The window is kProgressInset pixels in from every edge, as the bar's margins.
constexpr int kProgressWidth = 640;
// The frame's window and the fill are both derived from these three values, so changing one keeps
// them matching.
constexpr int kProgressHeight = 44;
constexpr float kProgressInset = 8.0f;

CCanvas ProgressFrame()
{
    // The std::max below subtracts the window shape from the outer box: a pixel is painted only
    // inside the outer box and outside the window.
    CCanvas canvas(kProgressWidth, kProgressHeight);
    const auto box = [](float x, float y, float inset, float radius) {
        return RoundedBoxDistance(x, y, kProgressWidth / 2.0f, kProgressHeight / 2.0f,
                                  kProgressWidth / 2.0f - inset, kProgressHeight / 2.0f - inset, radius);
    };
    // The band between the rim and the window, dark; the window stays clear.
    canvas.Paint([&](float x,
                     float y) { return std::max(box(x, y, 1.0f, 16.0f), -box(x, y, kProgressInset, 8.0f)); },
                 [](float, float y) { return Mix(Hex(0x2e1a5c), Hex(0x140b2e), y / kProgressHeight); });
    canvas.Paint([&](float x, float y) { return std::fabs(box(x, y, 2.0f, 16.0f)) - 1.0f; },
                 [](float, float) { return Hex(0xd9b45a); });
    // A thin rim traces the window's edge so the fill's border stays crisp.
    canvas.Paint([&](float x, float y) { return std::fabs(box(x, y, kProgressInset, 8.0f)) - 0.75f; },
                 [](float, float) { return Hex(0xb08a3a, 0.9f); });
    return canvas;
}

// A 624 by 28 canvas, exactly the frame's window (640 - 2 × 8 by 44 - 2 × 8).
CCanvas ProgressFill()
{
    // kProgressInset is 8.0f, so the cast gives 8 with nothing lost.
    constexpr int kWidth = kProgressWidth - 2 * static_cast<int>(kProgressInset);
    constexpr int kHeight = kProgressHeight - 2 * static_cast<int>(kProgressInset);
    CCanvas canvas(kWidth, kHeight);
    // The bright line covers the first 5.6 rows (20% of 28). At y = 14, t = 0.5, and the colour is
    // (0.5 - 0.2) / 0.8 = 37.5% of the way toward amber.
    canvas.Fill([](float, float y) {
        const float t = y / kHeight;
        // A bright line along the top, then the lantern's gold darkening to amber.
        return t < 0.2f ? Mix(Hex(0xfff6c8), Hex(0xffd98a), t / 0.2f)
                        : Mix(Hex(0xffd98a), Hex(0xc87a1c), (t - 0.2f) / 0.8f);
    });
    return canvas;
}

// The light under the selected line of a list.
CCanvas ListSelection()
{
    // One list line's highlight, 400 by 40.
    constexpr int kWidth = 400;
    constexpr int kHeight = 40;
    CCanvas canvas(kWidth, kHeight);
    canvas.Paint(
        [](float x, float y) {
            return RoundedBoxDistance(x, y, kWidth / 2.0f, kHeight / 2.0f, kWidth / 2.0f - 4.0f,
                                      kHeight / 2.0f - 3.0f, 10.0f);
        },
        [](float x, float) {
            // edge is 0 at the centre and 1 at the side edges, so the alpha falls from 0.75 to
            // 0.30. At x = 100, edge = 0.5 and the alpha is 0.75 - 0.1125 ≈ 0.64.
            const float edge = std::fabs(x - kWidth / 2.0f) / (kWidth / 2.0f);
            return Hex(0x8a5ad0, 0.75f - 0.45f * edge * edge);
        });
    return canvas;
}

// A dark veil stretched over the whole screen behind a panel.
CCanvas Veil()
{
    // A single uniform colour keeps its look when stretched, so 8 by 8 is enough.
    CCanvas canvas(8, 8);
    canvas.Fill([](float, float) { return Hex(0x05030f, 0.6f); });
    return canvas;
}

// Returns 2 × tips vertices, alternating between the outer and inner radius. tips of zero or less
// gives an empty list.
std::vector<SPoint> StarPoints(float cx, float cy, float outer, float inner, int tips)
{
    std::vector<SPoint> points;
    for (int i = 0; i < tips * 2; ++i) {
        // The first vertex points straight up (-π/2 with y downward), and each step turns π/tips.
        // For 5 tips that is ten vertices 36° apart.
        const float angle = -kPi / 2.0f + static_cast<float>(i) * kPi / static_cast<float>(tips);
        const float radius = i % 2 == 0 ? outer : inner;
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return points;
}

// A five-pointed star over a warm glow.
CCanvas Star()
{
    CCanvas canvas(128, 128);
    canvas.Glow(64, 66, 62, Hex(0xffd35a, 0.45f));
    // The star is centred 4 pixels below the canvas middle, so its top tip lands at y = 68 - 56 =
    // 12, where the fill gradient starts.
    const std::vector<SPoint> star = StarPoints(64, 68, 56, 24, 5);
    canvas.Paint([&](float x, float y) { return PolygonDistance(x, y, star); },
                 [](float, float y) { return Mix(Hex(0xfff2a8), Hex(0xe89a1c), (y - 12.0f) / 100.0f); });
    // The outline is painted inside the star, 0.3 to 2.7 pixels in from its edge.
    canvas.Paint([&](float x, float y) { return std::fabs(PolygonDistance(x, y, star) + 1.5f) - 1.2f; },
                 [](float, float) { return Hex(0xa45d0c, 0.9f); });
    return canvas;
}

// A rhombus gem, 88 pixels wide and 112 tall, with a lit crown and one shaded facet.
CCanvas Gem()
{
    CCanvas canvas(112, 128);
    // The outline runs from the top point (56, 8) to the bottom point (56, 120). The crown is its
    // part above y = 40; the left facet is the lower-left half.
    const std::vector<SPoint> outline = {{56, 8}, {100, 40}, {56, 120}, {12, 40}};
    const std::vector<SPoint> crown = {{56, 8}, {100, 40}, {12, 40}};
    const std::vector<SPoint> leftFacet = {{12, 40}, {56, 40}, {56, 120}};
    canvas.Paint([&](float x, float y) { return PolygonDistance(x, y, outline); },
                 [](float, float y) { return Mix(Hex(0x7ff3ff), Hex(0x1467b8), (y - 8.0f) / 112.0f); });
    // Adding 1.0 shrinks the facet by a pixel, leaving the body's colour as a thin seam between
    // faces.
    canvas.Paint([&](float x, float y) { return PolygonDistance(x, y, crown) + 1.0f; },
                 [](float x, float) { return Mix(Hex(0xe6ffff, 0.75f), Hex(0x8ae9ff, 0.5f), x / 112.0f); });
    // A 35% dark tint over the lower-left half gives the gem its shading.
    canvas.Paint([&](float x, float y) { return PolygonDistance(x, y, leftFacet) + 1.0f; },
                 [](float, float) { return Hex(0x0b3f7a, 0.35f); });
    canvas.Paint([&](float x, float y) { return std::fabs(PolygonDistance(x, y, outline) + 1.5f) - 1.2f; },
                 [](float, float) { return Hex(0x0a2f5c, 0.9f); });
    return canvas;
}

// A crescent moon over a pale glow.
CCanvas Moon()
{
    CCanvas canvas(128, 128);
    canvas.Glow(64, 64, 63, Hex(0xcfe3ff, 0.35f));
    const auto crescent = [](float x, float y) {
        // A disc of radius 48 minus a disc of radius 42 set up and to the right leaves a crescent
        // on the lower-left side.
        return std::max(CircleDistance(x, y, 64, 64, 48), -CircleDistance(x, y, 84, 50, 42));
    };
    // The diagonal gradient runs from the top-left corner (t = 0) toward the bottom-right.
    canvas.Paint(crescent, [](float x, float y) { return Mix(Hex(0xfdfbea), Hex(0xb9c7e8), (x + y) / 200.0f); });
    canvas.Paint([&](float x, float y) { return std::fabs(crescent(x, y) + 1.0f) - 1.0f; },
                 [](float, float) { return Hex(0x6d7fa8, 0.8f); });
    return canvas;
}

// A glowing sphere with a highlight set up and to the left.
CCanvas Orb()
{
    CCanvas canvas(128, 128);
    canvas.Glow(64, 64, 63, Hex(0xff6ad5, 0.4f));
    canvas.Paint([](float x, float y) { return CircleDistance(x, y, 64, 64, 44); },
                 [](float x, float y) {
                     // Shading is measured from the highlight point (50, 48), not the sphere's
                     // centre. The far rim is about 65 pixels away, so t reaches about 0.93 there.
                     const float d = std::hypot(x - 50.0f, y - 48.0f) / 70.0f;
                     return Mix(Hex(0xffd1f4), Hex(0x8a1c7c), d);
                 });
    // A small translucent white disc marks the shine.
    canvas.Paint([](float x, float y) { return CircleDistance(x, y, 50, 46, 12); },
                 [](float, float) {
                     return SColor{1, 1, 1, 0.55f};
                 });
    return canvas;
}

// The particle sprite: two white glows of radius 16 and 6 share one centre, so the core is
// brighter than the halo.
CCanvas Spark()
{
    CCanvas canvas(32, 32);
    canvas.Glow(16, 16, 16, SColor{1, 1, 1, 1});
    canvas.Glow(16, 16, 6, SColor{1, 1, 1, 1});
    return canvas;
}

// The custom cursors: an arrow with its tip at (2, 2) and, over things to click, a ring around a
// dot with its hot spot in the middle.
CCanvas Arrow()
{
    // The arrow's first vertex (2, 2) is the tip named above as the hot spot.
    CCanvas canvas(40, 40);
    const std::vector<SPoint> arrow = {{2, 2}, {2, 30}, {9, 23}, {14, 35}, {19, 33}, {14, 21}, {24, 21}};
    // The outline is the arrow grown by 1.5 pixels and painted first; the fill then covers all but
    // a 1.5-pixel dark border.
    canvas.Paint([&](float x, float y) { return PolygonDistance(x, y, arrow) - 1.5f; },
                 [](float, float) { return Hex(0x1a1030, 0.9f); });
    canvas.Paint([&](float x, float y) { return PolygonDistance(x, y, arrow); },
                 [](float, float y) { return Mix(Hex(0xfff2b0), Hex(0xe8b040), y / 36.0f); });
    return canvas;
}

// The click cursor, centred on (20, 20).
CCanvas Ring()
{
    CCanvas canvas(40, 40);
    canvas.Glow(20, 20, 20, Hex(0x8affff, 0.4f));
    // The ring covers radii 9.5 to 14.5 around the centre.
    canvas.Paint([](float x, float y) { return std::fabs(CircleDistance(x, y, 20, 20, 12)) - 2.5f; },
                 [](float, float) { return Hex(0xe8ffff); });
    canvas.Paint([](float x, float y) { return CircleDistance(x, y, 20, 20, 3.5f); },
                 [](float, float) { return Hex(0xffe08a); });
    return canvas;
}

// The engine's own common textures: the area picture shown in the texture test mode and the
// empty picture served in place of a hidden edition logo.
CCanvas Area()
{
    // 64 pixels with 8-pixel cells gives an 8 by 8 checkerboard.
    CCanvas canvas(64, 64);
    canvas.Fill([](float x, float y) {
        // A cell is dark when the sum of its column and row is even, so the top-left cell (0, 0)
        // is dark.
        const bool dark = (static_cast<int>(x) / 8 + static_cast<int>(y) / 8) % 2 == 0;
        return dark ? Hex(0xff3040, 0.5f) : Hex(0xffffff, 0.3f);
    });
    return canvas;
}

} // namespace

// Draws every picture and writes it as a PNG under assets/Texture. Returns false at the first
// folder or file that fails; pictures written before that stay on disk, and those after it are not
// written.
bool WritePictures(const std::string& assets)
{
    const std::string texture = assets + "/Texture/";
    // The array's initialiser draws every canvas before the loop writes the first file.
    const struct {
        std::string path;
        CCanvas canvas;
    } pictures[] = {
        {"Menu/background.png",
         Backdrop(Hex(0x140b2e), Hex(0x3b1f63), Hex(0x0b2546), Hex(0xff9ad8, 0.5f), Hex(0x0a0b1f), 14, kSeed)},
        {"Garden/background.png", Backdrop(Hex(0x06172a), Hex(0x11415a), Hex(0x0d2a24), Hex(0x8affc8, 0.45f),
                                           Hex(0x04120e), 10, kSeed + 1)},
        {"Menu/button_default.png", ButtonFace(Hex(0x5a3a9a), Hex(0x2e1a5c), Hex(0xd9b45a), 0.0f)},
        {"Menu/button_over.png", ButtonFace(Hex(0x8a5ad0), Hex(0x4a2a8c), Hex(0xffe08a), 0.0f)},
        {"Menu/button_down.png", ButtonFace(Hex(0x3a2470), Hex(0x22124a), Hex(0xb08a3a), 2.0f)},
        {"Menu/panel.png", Panel()},
        {"Menu/veil.png", Veil()},
        {"Menu/slider_track.png", SliderBar(Hex(0x140b2e), Hex(0x24164a), Hex(0xb08a3a, 0.9f))},
        {"Menu/slider_fill.png", SliderBar(Hex(0x8a5ad0), Hex(0xffd98a), Hex(0xffe08a, 0.9f))},
        {"Menu/slider_thumb.png", SliderThumb()},
        {"Menu/check_off.png", CheckBox(false)},
        {"Menu/check_on.png", CheckBox(true)},
        {"Menu/edit_frame.png", Frame(420, 52)},
        {"Menu/list_frame.png", Frame(440, 220)},
        {"Menu/list_select.png", ListSelection()},
        {"Menu/progress_frame.png", ProgressFrame()},
        {"Menu/progress_fill.png", ProgressFill()},
        {"Garden/star.png", Star()},
        {"Garden/gem.png", Gem()},
        {"Garden/moon.png", Moon()},
        {"Garden/orb.png", Orb()},
        {"Particles/spark.png", Spark()},
        {"Cursors/arrow.png", Arrow()},
        {"Cursors/ring.png", Ring()},
        {"CommonTexture/Cached/area.png", Area()},
        {"CommonTexture/NotCached/empty.png", CCanvas(4, 4)},
    };
    // Each picture's folder is created before its file is written, since the paths reach several
    // subfolders.
    for (const auto& picture : pictures)
        if (!Tools::MakeFolderOf("demo_content", texture + picture.path) ||
            !WritePng(picture.canvas, texture + picture.path))
            return false;
    return true;
}

} // namespace ZAV::DemoContent
