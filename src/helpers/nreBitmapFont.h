#pragma once

#include "core/nreQuad.h"
#include "helpers/nreFont.h"

#include <cstdint>
#include <functional>

namespace ZAV {

class nreSprite;

// What both bitmap fonts keep of the drawing settings, and nreFont's accessors over them. The
// colour and the blend mode live in the glyph sprites too: setting them writes every sprite the
// font holds, and a font gives each new sprite the current ones.
class nreBitmapFont : public nreFont {
public:
    void SetSpacing(float spacing) override { spacing_ = spacing; }
    float GetSpacing() const override { return spacing_; }
    void SetTracking(float tracking) override { tracking_ = tracking; }
    float GetTracking() const override { return tracking_; }
    void SetRotation(float degrees) override { rotation_ = DegreesToRadians(degrees); }
    float GetRotation() const override { return RadiansToDegrees(rotation_); }
    void SetIncline(float incline) override { incline_ = incline; }
    float GetIncline() const override { return incline_; }
    void SetScale(float scale) override { scale_ = scale; }
    float GetScale() const override { return scale_; }
    void SetColor(uint32_t color) override;
    uint32_t GetColor() const override { return color_; }
    void SetBlendMode(int blend) override;
    int GetBlendMode() const override { return blend_; }

protected:
    nreBitmapFont() = default;

    // Calls `apply` on every glyph sprite the font holds now.
    virtual void ForEachSprite(const std::function<void(nreSprite&)>& apply) = 0;
    // A new glyph sprite takes the font's colour and blend mode.
    void ApplyColorAndBlend(nreSprite& sprite) const;

    int blend_ = NRE_BLEND_DEFAULT;
    uint32_t color_ = 0xFFFFFFFF;
    float scale_ = 1.0f;
    float spacing_ = 1.0f;
    float tracking_ = 0.0f;
    float rotation_ = 0.0f; // radians
    float incline_ = 0.0f;
};

} // namespace ZAV
