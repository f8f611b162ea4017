// Draws the program's own cursor and icon pictures from simple shapes, smoothed by sampling each
// pixel sixteen times: white or coloured shapes with a dark outline, so that every cursor stands
// out on light and dark scenes alike. Each picture is written as the bytes of a PNG file into one
// C++ source, with its resource id and hot spot.
//
//   program_images [output file]
#include "GeneratedSources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kDefaultOutput = ZAV_SOURCE_DIR "/System/Linux/ProgramImageData.cpp";
constexpr float kPi = 3.14159265f;
constexpr int kCursorSize = 32;
constexpr int kIconSize = 64;
constexpr int kSamplesPerSide = 4;
constexpr float kOutlineWidth = 1.5f;
// Directions in which the outline looks for the shape it surrounds.
constexpr int kOutlineDirections = 16;

struct SPoint {
    float x;
    float y;
};

using FShape = std::function<bool(SPoint)>;

struct SColour {
    float r, g, b, a; // 0 to 1, straight alpha
};

constexpr SColour kOutline{0.08f, 0.08f, 0.1f, 1.0f};
constexpr SColour kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// One shape painted in one colour, optionally with the dark outline around it.
struct SLayer {
    FShape shape;
    SColour colour;
    bool outlined;
};

struct SPicture {
    const char* name;
    int resourceId;
    int size;
    int hotX;
    int hotY;
    std::vector<SLayer> layers;
};

float Length(SPoint p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

SPoint Rotated(SPoint p, SPoint centre, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float dx = p.x - centre.x;
    const float dy = p.y - centre.y;
    return {centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
}

float DistanceToSegment(SPoint p, SPoint a, SPoint b)
{
    const SPoint ab{b.x - a.x, b.y - a.y};
    const SPoint ap{p.x - a.x, p.y - a.y};
    const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    return Length({ap.x - ab.x * t, ap.y - ab.y * t});
}

FShape Disc(SPoint centre, float radius)
{
    return [=](SPoint p) { return Length({p.x - centre.x, p.y - centre.y}) <= radius; };
}

FShape Ring(SPoint centre, float inner, float outer)
{
    return [=](SPoint p) {
        const float r = Length({p.x - centre.x, p.y - centre.y});
        return r >= inner && r <= outer;
    };
}

FShape Bar(SPoint a, SPoint b, float width)
{
    return [=](SPoint p) { return DistanceToSegment(p, a, b) <= width / 2; };
}

FShape Triangle(SPoint a, SPoint b, SPoint c)
{
    return [=](SPoint p) {
        const auto side = [&](SPoint u, SPoint v) {
            return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
        };
        const float d1 = side(a, b);
        const float d2 = side(b, c);
        const float d3 = side(c, a);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        return !(negative && positive);
    };
}

FShape RoundedBox(float left, float top, float right, float bottom, float radius)
{
    return [=](SPoint p) {
        const float x = std::clamp(p.x, left + radius, right - radius);
        const float y = std::clamp(p.y, top + radius, bottom - radius);
        return Length({p.x - x, p.y - y}) <= radius;
    };
}

FShape Union(std::vector<FShape> shapes)
{
    return [shapes = std::move(shapes)](SPoint p) {
        return std::any_of(shapes.begin(), shapes.end(), [&](const FShape& shape) { return shape(p); });
    };
}

FShape Turned(FShape shape, SPoint centre, float radians)
{
    return [=](SPoint p) { return shape(Rotated(p, centre, -radians)); };
}

FShape Scaled(FShape shape, float factor, SPoint offset)
{
    return [=](SPoint p) { return shape({(p.x - offset.x) / factor, (p.y - offset.y) / factor}); };
}

// The arrow pointing right, its tip at (27, 16).
constexpr SPoint kArrowTip{27.0f, 16.0f};
constexpr SPoint kCursorCentre{16.0f, 16.0f};

FShape RightArrow()
{
    return Union({Bar({6.0f, 16.0f}, {17.0f, 16.0f}, 7.0f), Triangle({15.0f, 6.0f}, kArrowTip, {15.0f, 26.0f})});
}

SPicture Arrow(const char* name, int resourceId, float degrees)
{
    const float radians = degrees * kPi / 180.0f;
    const SPoint tip = Rotated(kArrowTip, kCursorCentre, radians);
    return {name,
            resourceId,
            kCursorSize,
            std::clamp(static_cast<int>(std::lround(tip.x)), 0, kCursorSize - 1),
            std::clamp(static_cast<int>(std::lround(tip.y)), 0, kCursorSize - 1),
            {{Turned(RightArrow(), kCursorCentre, radians), kWhite, true}}};
}

std::vector<SLayer> GlassLayers()
{
    const SPoint centre{13.0f, 13.0f};
    return {{Disc(centre, 6.5f), {0.7f, 0.85f, 1.0f, 0.45f}, false},
            {Union({Ring(centre, 6.0f, 9.5f), Bar({19.5f, 19.5f}, {27.5f, 27.5f}, 5.0f)}), kWhite, true}};
}

SPicture Glass()
{
    return {"magnifying glass", 107, kCursorSize, 13, 13, GlassLayers()};
}

SPicture Gears()
{
    const SPoint centre = kCursorCentre;
    constexpr int kTeeth = 8;
    const FShape gear = [=](SPoint p) {
        const SPoint d{p.x - centre.x, p.y - centre.y};
        const float turn = (std::atan2(d.y, d.x) + kPi) / (2 * kPi) * kTeeth;
        const bool onTooth = turn - std::floor(turn) < 0.5f;
        const float r = Length(d);
        return r >= 4.0f && r <= (onTooth ? 13.0f : 10.0f);
    };
    return {"gears", 113, kCursorSize, 16, 16, {{gear, {0.78f, 0.8f, 0.84f, 1.0f}, true}}};
}

SPicture Dialog()
{
    const FShape bubble = Union(
        {RoundedBox(3.0f, 4.0f, 29.0f, 21.0f, 5.0f), Triangle({7.0f, 19.0f}, {14.0f, 19.0f}, {4.0f, 28.0f})});
    const FShape dots =
        Union({Disc({10.0f, 12.5f}, 1.8f), Disc({16.0f, 12.5f}, 1.8f), Disc({22.0f, 12.5f}, 1.8f)});
    return {"dialog bubble", 112, kCursorSize, 4, 28, {{bubble, kWhite, true}, {dots, kOutline, false}}};
}

SPicture Icon()
{
    const float factor = static_cast<float>(kIconSize) / kCursorSize;
    std::vector<SLayer> layers{{RoundedBox(2.0f, 2.0f, 62.0f, 62.0f, 10.0f), {0.16f, 0.27f, 0.45f, 1.0f}, false}};
    for (SLayer layer : GlassLayers()) {
        layer.shape = Scaled(layer.shape, factor * 0.85f, {4.0f, 4.0f});
        layers.push_back(layer);
    }
    return {"window icon", 101, kIconSize, 0, 0, layers};
}

// Every picture with its resource id; the cursors' ids are those the engine looks cursors up by.
std::vector<SPicture> Pictures()
{
    return {Icon(),
            Arrow("arrow down", 102, 90.0f),
            Arrow("arrow left", 104, 180.0f),
            Arrow("arrow left down", 105, 135.0f),
            Arrow("arrow left up", 106, 225.0f),
            Glass(),
            Arrow("arrow right", 108, 0.0f),
            Arrow("arrow right down", 109, 45.0f),
            Arrow("arrow right up", 110, 315.0f),
            Arrow("arrow up", 111, 270.0f),
            Dialog(),
            Gears()};
}

// The share of the pixel's samples for which the test holds.
float Coverage(int x, int y, const std::function<bool(SPoint)>& test)
{
    int inside = 0;
    for (int sy = 0; sy < kSamplesPerSide; ++sy)
        for (int sx = 0; sx < kSamplesPerSide; ++sx)
            if (test({x + (sx + 0.5f) / kSamplesPerSide, y + (sy + 0.5f) / kSamplesPerSide}))
                ++inside;
    return static_cast<float>(inside) / (kSamplesPerSide * kSamplesPerSide);
}

bool NearShape(const FShape& shape, SPoint p)
{
    if (shape(p))
        return true;
    for (int i = 0; i < kOutlineDirections; ++i) {
        const float angle = 2 * kPi * i / kOutlineDirections;
        for (float reach : {kOutlineWidth / 2, kOutlineWidth})
            if (shape({p.x + reach * std::cos(angle), p.y + reach * std::sin(angle)}))
                return true;
    }
    return false;
}

// Paints `colour` with the coverage over the pixel (straight alpha, "over").
void Paint(SColour& pixel, SColour colour, float coverage)
{
    const float a = colour.a * coverage;
    const float outA = a + pixel.a * (1 - a);
    if (outA <= 0)
        return;
    pixel.r = (colour.r * a + pixel.r * pixel.a * (1 - a)) / outA;
    pixel.g = (colour.g * a + pixel.g * pixel.a * (1 - a)) / outA;
    pixel.b = (colour.b * a + pixel.b * pixel.a * (1 - a)) / outA;
    pixel.a = outA;
}

std::vector<uint8_t> Draw(const SPicture& picture)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(picture.size) * picture.size * 4);
    for (int y = 0; y < picture.size; ++y)
        for (int x = 0; x < picture.size; ++x) {
            SColour pixel{0, 0, 0, 0};
            for (const SLayer& layer : picture.layers) {
                if (layer.outlined)
                    Paint(pixel, kOutline, Coverage(x, y, [&](SPoint p) { return NearShape(layer.shape, p); }));
                Paint(pixel, layer.colour, Coverage(x, y, layer.shape));
            }
            uint8_t* out = &rgba[(static_cast<size_t>(y) * picture.size + x) * 4];
            for (float channel : {pixel.r, pixel.g, pixel.b, pixel.a})
                *out++ = static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
        }
    return rgba;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string output = argc > 1 ? argv[1] : kDefaultOutput;
    std::ostringstream source;
    source << "// Generated by tools/program_images. Do not edit: run the tool again.\n"
           << "#include \"System/Linux/ProgramImages.h\"\n\n"
           << "namespace ZAV::System {\n\nnamespace {\n\n";
    std::ostringstream table;
    const std::vector<SPicture> pictures = Pictures();
    for (const SPicture& picture : pictures) {
        const std::vector<uint8_t> png = ZAV::Tools::EncodeRgbaPng(Draw(picture), picture.size, picture.size);
        if (png.empty()) {
            std::cerr << "program_images: PNG encoding of the " << picture.name << " failed\n";
            return 1;
        }
        const std::string array = "kImage" + std::to_string(picture.resourceId);
        source << "// The " << picture.name << ", " << picture.size << " x " << picture.size << ".\n"
               << "const uint8_t " << array << "[" << png.size() << "] = {\n"
               << ZAV::Tools::ByteArrayLines(png.data(), png.size()) << "};\n\n";
        table << "    {" << picture.resourceId << ", " << array << ", " << picture.hotX << ", " << picture.hotY
              << "},\n";
    }
    source << "} // namespace\n\n"
           << "std::span<const SProgramImage> ProgramImages()\n{\n"
           << "    static const SProgramImage kImages[] = {\n"
           << table.str() << "    };\n    return kImages;\n}\n\n} // namespace ZAV::System\n";
    if (!ZAV::Tools::WriteFile("program_images", output, source.str()))
        return 1;
    std::cout << "program_images: " << pictures.size() << " pictures written to " << output << "\n";
    return 0;
}
