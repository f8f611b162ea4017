// The room's hidden objects, each painted from a few shapes with soft edges and a dark outline so
// that it stands out of the room once the player sees it.
#include "SceneObjects.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ZAV::DemoScene {

using namespace DemoContent;

namespace {

using SDistance = std::function<float(float, float)>;

// Each shape maker returns a distance function: negative inside, positive outside. Its lambda
// holds copies of the numbers, so the function stays valid after the maker returns.
SDistance Circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return CircleDistance(x, y, cx, cy, r); };
}

SDistance Box(float cx, float cy, float hw, float hh, float r)
{
    return [=](float x, float y) { return RoundedBoxDistance(x, y, cx, cy, hw, hh, r); };
}

// The point list is moved into the lambda, so the returned function owns it and the caller's
// vector is left empty.
SDistance Polygon(std::vector<SPoint> points)
{
    return [points = std::move(points)](float x, float y) { return PolygonDistance(x, y, points); };
}

// The smaller distance wins, so a point is inside the union when it is inside either shape.
SDistance Union(SDistance a, SDistance b)
{
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

// A point is inside only where it is inside a and outside b. At the key bow's centre (30,32), a
// gives -22 and b gives -10, so max(-22, 10) = 10 and the centre stays a hole.
SDistance Minus(SDistance a, SDistance b)
{
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

// The shape in a vertical gradient with a dark outline around it.
void Shape(CCanvas& canvas, const SDistance& shape, uint32_t top, uint32_t bottom)
{
    // Dividing y by the canvas height runs the gradient from the top colour at y 0 to the bottom
    // colour at the bottom edge.
    const float height = static_cast<float>(canvas.Height());
    // The outline is painted first, with the shape grown by 1.5 pixels. The fill then covers all
    // of it except a thin dark rim outside the edge. In the other order, the outline would cover
    // the fill.
    canvas.Paint([&](float x, float y) { return shape(x, y) - 1.5f; },
                 [](float, float) { return Hex(0x1a1008, 0.9f); });
    canvas.Paint(shape, [&](float, float y) { return Mix(Hex(top), Hex(bottom), y / height); });
}

void Shine(CCanvas& canvas, float cx, float cy, float radius)
{
    // Shine is always called after the object's fill, so the white glow at alpha 0.55 lies on top
    // of it.
    canvas.Glow(cx, cy, radius, SColor{1, 1, 1, 0.55f});
}

CCanvas Key()
{
    CCanvas c(128, 64);
    // The bow is a ring 12 wide, and the shaft, from x 36 to 120, starts inside it so the two
    // join.
    const SDistance bow = Minus(Circle(30, 32, 22), Circle(30, 32, 10));
    const SDistance shaft = Box(78, 32, 42, 6, 2);
    const SDistance bit = Union(Box(104, 46, 5, 10, 1), Box(90, 44, 4, 8, 1));
    Shape(c, Union(bow, Union(shaft, bit)), 0xf6d66b, 0xa8761c);
    Shine(c, 22, 20, 8);
    return c;
}

CCanvas Cup()
{
    CCanvas c(104, 96);
    const SDistance body = Box(44, 50, 32, 34, 12);
    const SDistance handle = Minus(Circle(78, 48, 18), Circle(78, 48, 9));
    // The box from y 6 to 18 cuts the top of the body flat, leaving the cup open.
    const SDistance cup = Minus(Union(body, handle), Box(44, 12, 30, 6, 0));
    Shape(c, cup, 0xf2f5ff, 0x7d8fc8);
    c.Paint(Box(44, 40, 32, 4, 2), [](float, float) { return Hex(0x3b5cc4); });
    return c;
}

CCanvas Book()
{
    CCanvas c(120, 84);
    Shape(c, Box(60, 42, 54, 36, 4), 0xc0392b, 0x6e1a12);
    // The cream box and the slightly smaller red box over it leave a cream frame 2 pixels wide on
    // the cover.
    c.Paint(Box(60, 42, 46, 28, 2), [](float, float) { return Hex(0xf1e3c0); });
    c.Paint(Box(60, 42, 44, 26, 1), [](float, float) { return Hex(0xa93226); });
    c.Paint(Box(60, 30, 24, 3, 1), [](float, float) { return Hex(0xf7d774); });
    c.Paint(Box(60, 42, 18, 2, 1), [](float, float) { return Hex(0xf7d774); });
    return c;
}

CCanvas Candle()
{
    CCanvas c(64, 128);
    // The glow is painted before the body and flame, so it stays behind them.
    c.Glow(32, 22, 24, Hex(0xffcf5a, 0.6f));
    Shape(c, Box(32, 82, 14, 40, 3), 0xfff7e0, 0xd8c8a0);
    Shape(c, Polygon({{32, 8}, {40, 26}, {32, 38}, {24, 26}}), 0xfff4a0, 0xff7a1a);
    return c;
}

CCanvas Apple()
{
    CCanvas c(96, 100);
    const SDistance body = Union(Circle(36, 58, 30), Circle(60, 58, 30));
    Shape(c, body, 0xf04b3a, 0x9c1a12);
    Shape(c, Box(48, 20, 3, 12, 2), 0x6b4a26, 0x3c2810);
    Shape(c, Polygon({{52, 20}, {76, 8}, {70, 24}}), 0x7fd35a, 0x2f8a2c);
    Shine(c, 32, 44, 10);
    return c;
}

CCanvas Feather()
{
    CCanvas c(128, 56);
    Shape(c, Polygon({{6, 46}, {40, 14}, {96, 4}, {122, 10}, {92, 30}, {44, 44}}), 0x7ee0e8, 0x2a6ec0);
    c.Paint(Polygon({{8, 46}, {120, 9}, {121, 11}, {10, 48}}), [](float, float) { return Hex(0xf4f8ff); });
    return c;
}

CCanvas Coin()
{
    CCanvas c(76, 76);
    Shape(c, Circle(38, 38, 34), 0xffe27a, 0xb8860b);
    // The absolute distance minus 1.5 gives a band 3 pixels wide around radius 26.
    c.Paint([](float x, float y) { return std::fabs(CircleDistance(x, y, 38, 38, 26)) - 1.5f; },
            [](float, float) { return Hex(0x8a6208); });
    c.Paint(
        Polygon(
            {{38, 22}, {43, 34}, {55, 36}, {46, 44}, {49, 56}, {38, 50}, {27, 56}, {30, 44}, {21, 36}, {33, 34}}),
        [](float, float) { return Hex(0xfff3b8); });
    return c;
}

CCanvas Bottle()
{
    CCanvas c(64, 136);
    const SDistance bottle =
        Union(Box(32, 92, 24, 40, 10),
              Union(Box(32, 34, 9, 26, 3), Polygon({{12, 60}, {52, 60}, {41, 44}, {23, 44}})));
    Shape(c, bottle, 0x5ad19a, 0x14614a);
    Shape(c, Box(32, 10, 8, 7, 2), 0xb7865a, 0x6e4a2a);
    c.Paint(Box(32, 94, 16, 14, 2), [](float, float) { return Hex(0xf3ead2); });
    Shine(c, 20, 80, 9);
    return c;
}

CCanvas Ring()
{
    CCanvas c(84, 84);
    Shape(c, Minus(Circle(42, 48, 30), Circle(42, 48, 20)), 0xffe9a0, 0xc08a20);
    // The stone overlaps the band's top, which is at y 18, and is painted after it so it sits in
    // front.
    Shape(c, Polygon({{42, 2}, {56, 16}, {42, 30}, {28, 16}}), 0xc8f4ff, 0x4aa0e0);
    return c;
}

CCanvas Clock()
{
    CCanvas c(104, 104);
    Shape(c, Circle(52, 52, 46), 0xc98a3a, 0x6e4418);
    c.Paint(Circle(52, 52, 38), [](float, float) { return Hex(0xfdf6e3); });
    for (int hour = 0; hour < 12; ++hour) {
        // Each hour is pi/6 apart. Subtracting the cosine puts hour 0 at the top, at (52,20),
        // because y grows downward; hour 3 lands at (84,52).
        const float angle = hour * 3.14159265f / 6.0f;
        c.Paint(Circle(52 + 32 * std::sin(angle), 52 - 32 * std::cos(angle), 2.5f),
                [](float, float) { return Hex(0x3a2a18); });
    }
    c.Paint(Polygon({{50, 52}, {52, 22}, {54, 52}}), [](float, float) { return Hex(0x1a1008); });
    c.Paint(Polygon({{52, 50}, {74, 60}, {52, 54}}), [](float, float) { return Hex(0x1a1008); });
    return c;
}

CCanvas Bell()
{
    CCanvas c(96, 104);
    const SDistance bell =
        Union(Polygon({{20, 82}, {28, 34}, {48, 16}, {68, 34}, {76, 82}}), Box(48, 84, 40, 6, 3));
    Shape(c, bell, 0xffd766, 0xa36d12);
    // The clapper is painted after the bell, so it covers the lip where they overlap.
    Shape(c, Circle(48, 94, 8), 0xb0742a, 0x5e3a10);
    Shape(c, Minus(Circle(48, 12, 9), Circle(48, 12, 4)), 0xffd766, 0xa36d12);
    Shine(c, 38, 40, 8);
    return c;
}

} // namespace

std::vector<SSceneObject> HiddenObjects()
{
    // Every call paints all eleven pictures again, and the names keep the order in which they are
    // pushed.
    std::vector<SSceneObject> objects;
    objects.push_back({"key", Key()});
    objects.push_back({"cup", Cup()});
    objects.push_back({"book", Book()});
    objects.push_back({"candle", Candle()});
    objects.push_back({"apple", Apple()});
    objects.push_back({"feather", Feather()});
    objects.push_back({"coin", Coin()});
    objects.push_back({"bottle", Bottle()});
    objects.push_back({"ring", Ring()});
    objects.push_back({"clock", Clock()});
    objects.push_back({"bell", Bell()});
    return objects;
}

} // namespace ZAV::DemoScene
