#pragma once

#include "core/nreHandles.h"
#include "helpers/nreBitmapFont.h"
#include "helpers/nrePlatformReference.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ZAV {

class nreSprite;

// A font read from a "[FONT]" descriptor: one texture and up to 256 glyphs, one per byte value;
// text is a sequence of bytes (no UTF-8 decoding) that a zero byte ends. Every glyph has its own
// sprite and a space before and after it.
class nreByteFont : public nreBitmapFont {
public:
    static constexpr size_t GlyphCount = 256;
    // RenderInRect works on at most BUFFER_SIZE - 1 bytes of text.
    static constexpr size_t BUFFER_SIZE = 2048;

    // Reads the descriptor from disk or the packs.
    explicit nreByteFont(const std::string& descriptorPath);
    // With a size other than 0 the descriptor is read from the data, and the path only serves
    // to find the "Bitmap" image. A texture given here is the font's texture ("Bitmap" lines are
    // then ignored) and stays the caller's.
    nreByteFont(const std::string& descriptorPath, const uint8_t* data, uint64_t size, nreTexture texture);
    ~nreByteFont() override;

    // A height and a texture.
    bool IsValid() const override;
    void Render(float x, float y, int align, const std::string& text) override;
    void RenderInRect(float x, float y, float width, float height, int align, std::string text,
                      float* textHeight = nullptr) override;
    float GetStringWidth(const std::string& text, bool allLines) const override;
    float GetStringHeight(const std::string& text) const override;
    // The tallest glyph's height.
    int GetHeight() const override { return height_; }
    void RenderText(float x, float y, int align, const std::string& text,
                    const nreJustificationPadding& padding) override;

    // Null for a byte without a glyph.
    nreSprite* GetGlyphSprite(uint8_t byte) const { return sprites_[byte].get(); }
    float GetPre(uint8_t byte) const { return pre_[byte]; }
    float GetPost(uint8_t byte) const { return post_[byte]; }
    nreTexture GetTexture() const { return texture_; }

protected:
    std::string_view DrawnText(const std::string& text) const override;
    int32_t NextCharacter(std::string_view text, size_t& offset) const override;
    bool PrepareGlyph(int32_t& code, int32_t previous, SGlyphDraw& glyph) override;
    void ForEachSprite(const std::function<void(nreSprite&)>& apply) override;

private:
    // The byte whose glyph is drawn: its own, else "?", else none (-1).
    int GlyphFor(uint8_t byte) const;
    float Advance(int glyph) const;

    void LoadDescriptor(const std::string& path, std::string_view text);
    void ReadBitmapLine(const std::string& path, const std::string& line);
    void ReadGlyphLine(const std::string& line);

    nrePlatformReference platform_;
    nreTexture texture_ = nullptr;
    // Whether texture_ was loaded by this font (and is freed with it) or given by the caller.
    bool ownsTexture_ = false;
    std::array<std::unique_ptr<nreSprite>, GlyphCount> sprites_;
    std::array<float, GlyphCount> pre_{};
    std::array<float, GlyphCount> post_{};
    // A horizontal factor on top of the scale; no operation changes it.
    float proportion_ = 1.0f;
    int32_t height_ = 0;
};

} // namespace ZAV
