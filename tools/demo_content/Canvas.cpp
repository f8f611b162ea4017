/*
 * Holds a picture of float RGBA pixels, paints shapes on it from signed distance functions and
 * turns it into PNG bytes. Mix and Hex build colours; the three distance functions are negative
 * inside a shape. Paint turns the distance at each pixel centre into coverage and composites
 * through Blend, and Glow composites a radial falloff the same way. Pixels stay straight-alpha
 * floats until Rgba clamps and rounds each channel to a byte, and WritePng encodes that buffer and
 * writes the file.
 */
#include "Canvas.h"

#include "GeneratedSources.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace ZAV::DemoContent {

namespace {

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

uint8_t Byte(float value)
{
    // Out-of-range channels are clamped first, so 1.2 gives 255, and 0.5 gives lround(127.5) =
    // 128.
    return static_cast<uint8_t>(std::lround(Clamp01(value) * 255.0f));
}

} // namespace

SColor Mix(const SColor& a, const SColor& b, float t)
{
    t = Clamp01(t);
    // Because t is clamped, Mix never extrapolates: 0 gives a, 1 gives b, and alpha is mixed like
    // the colour channels.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

SColor Hex(uint32_t rgb, float alpha)
{
    // Reads 0xRRGGBB, and bits above the lowest 24 are masked away: 0xFF8000 gives red 1, green
    // 128/255 and blue 0.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

float CircleDistance(float x, float y, float cx, float cy, float radius)
{
    return std::hypot(x - cx, y - cy) - radius;
}

float RoundedBoxDistance(float x, float y, float cx, float cy, float halfWidth, float halfHeight, float radius)
{
    const float qx = std::fabs(x - cx) - (halfWidth - radius);
    const float qy = std::fabs(y - cy) - (halfHeight - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // q is how far the point lies beyond the box shrunk by the radius on each axis. With half
    // sizes 10 x 10, radius 2 and the point 12 pixels right of the centre: qx = 4, qy = -8, the
    // outside part is 4, the inside part is 0, and subtracting the radius leaves 2 pixels outside.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The distance to the nearest edge, negative where the even-odd rule puts the point inside.
float PolygonDistance(float x, float y, const std::vector<SPoint>& points)
{
    float nearest = INFINITY;
    bool inside = false;
    // j trails i and starts at the last vertex, so the closing edge from the last point back to
    // the first is visited too.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const SPoint& a = points[i];
        const SPoint& b = points[j];
        const float ex = b.x - a.x;
        const float ey = b.y - a.y;
        const float wx = x - a.x;
        const float wy = y - a.y;
        // The projection onto the edge is clamped to the segment, so the nearest point may be an
        // endpoint.
        const float t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        nearest = std::min(nearest, std::hypot(wx - ex * t, wy - ey * t));
        // Toggles once for each edge crossed by a ray running right from the point. Horizontal
        // edges fail the first test, so ey is never zero in the division.
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ex / ey)
            inside = !inside;
    }
    return inside ? -nearest : nearest;
}

CCanvas::CCanvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, SColor{0, 0, 0, 0})
{
}

void CCanvas::Fill(const std::function<SColor(float x, float y)>& colourAt)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            At(x, y) = colourAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
}

void CCanvas::Paint(const std::function<float(float x, float y)>& distance,
                    const std::function<SColor(float x, float y)>& colourAt)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // Distance -0.5 or less gives full coverage, +0.5 or more gives none, and 0 (exactly
            // on the edge) gives 0.5.
            const float coverage = Clamp01(0.5f - distance(px, py));
            if (coverage <= 0.0f)
                continue;
            SColor colour = colourAt(px, py);
            colour.a *= coverage;
            Blend(At(x, y), colour);
        }
}

void CCanvas::Glow(float cx, float cy, float radius, const SColor& colour)
{
    // Limits the loop to the glow's square, clipped to the canvas.
    const int x0 = std::max(0, static_cast<int>(cx - radius));
    const int x1 = std::min(width_ - 1, static_cast<int>(cx + radius));
    const int y0 = std::max(0, static_cast<int>(cy - radius));
    const int y1 = std::min(height_ - 1, static_cast<int>(cy + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) / radius;
            if (d >= 1.0f)
                continue;
            SColor c = colour;
            const float falloff = 1.0f - d;
            // d is the distance as a fraction of the radius, and the falloff is squared: at half
            // the radius, alpha is scaled by 0.25.
            c.a *= falloff * falloff;
            Blend(At(x, y), c);
        }
}

void CCanvas::Blend(SColor& under, const SColor& over) const
{
    // Source-over for straight alpha. Colours are weighted by their alphas, then divided by the
    // result's alpha, so the stored colour stays unpremultiplied. For example, over alpha 0.5 on
    // an opaque pixel gives alpha 1 and an even mix.
    const float alpha = over.a + under.a * (1.0f - over.a);
    // Two transparent pixels give transparent black, without dividing by zero.
    if (alpha <= 0.0f) {
        under = SColor{0, 0, 0, 0};
        return;
    }
    const float keep = under.a * (1.0f - over.a);
    under = {(over.r * over.a + under.r * keep) / alpha, (over.g * over.a + under.g * keep) / alpha,
             (over.b * over.a + under.b * keep) / alpha, alpha};
}

std::vector<uint8_t> CCanvas::Rgba() const
{
    std::vector<uint8_t> rgba;
    rgba.reserve(pixels_.size() * 4);
    for (const SColor& c : pixels_) {
        rgba.push_back(Byte(c.r));
        rgba.push_back(Byte(c.g));
        rgba.push_back(Byte(c.b));
        rgba.push_back(Byte(c.a));
    }
    return rgba;
}

bool WritePng(const CCanvas& canvas, const std::string& path)
{
    const std::vector<uint8_t> png = Tools::EncodeRgbaPng(canvas.Rgba(), canvas.Width(), canvas.Height());
    if (png.empty()) {
        std::cerr << "demo_content: PNG encoding failed for " << path << "\n";
        return false;
    }
    return Tools::WriteFile("demo_content", path, std::string(png.begin(), png.end()));
}

} // namespace ZAV::DemoContent
