#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZAV::DemoContent {

struct SColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

SColor Mix(const SColor& a, const SColor& b, float t);
SColor Hex(uint32_t rgb, float alpha = 1.0f);

struct SPoint {
    float x;
    float y;
};

// Signed distances in pixels: negative inside.
float CircleDistance(float x, float y, float cx, float cy, float radius);
float RoundedBoxDistance(float x, float y, float cx, float cy, float halfWidth, float halfHeight, float radius);
float PolygonDistance(float x, float y, const std::vector<SPoint>& points);

// A picture of straight-alpha RGBA colours that shapes are painted on with anti-aliased edges.
class CCanvas {
public:
    CCanvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    SColor& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Every pixel from the function of its centre.
    void Fill(const std::function<SColor(float x, float y)>& colourAt);
    // "Source over" of the colour at every pixel, its alpha scaled by the coverage of the shape
    // whose signed distance is given: 1 inside, 0 outside, a one-pixel ramp on the edge.
    void Paint(const std::function<float(float x, float y)>& distance,
               const std::function<SColor(float x, float y)>& colourAt);
    // A soft glow: the colour with alpha falling from the centre to 0 at the radius.
    void Glow(float cx, float cy, float radius, const SColor& colour);

    // 8-bit RGBA rows, top to bottom.
    std::vector<uint8_t> Rgba() const;

private:
    void Blend(SColor& under, const SColor& over) const;

    int width_;
    int height_;
    std::vector<SColor> pixels_;
};

// The canvas as a PNG file; false after a message naming the file.
bool WritePng(const CCanvas& canvas, const std::string& path);

} // namespace ZAV::DemoContent
