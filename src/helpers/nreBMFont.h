#pragma once

#include "core/nreHandles.h"
#include "helpers/nreBitmapFont.h"
#include "helpers/nrePlatformReference.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZAV {

class nreSprite;

// One character of a BMFont: its rectangle on its page (texture pixels), where the rectangle
// is drawn relative to the pen (font pixels), how far the pen moves after it, and its page.
struct nreGlyph {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t xoffset = 0;
    int32_t yoffset = 0;
    int32_t xadvance = 0;
    int32_t page = 0;
};

// A font read from a BMFont text descriptor: UTF-8 text, any number of texture pages, glyph
// offsets and advances, and kerning pairs. Glyph codes are 16-bit: a character above U+FFFF
// is drawn and measured as a missing glyph.
class nreBMFont : public nreBitmapFont {
public:
    // Reads the descriptor from disk or the packs; every page is loaded from a file next to it.
    explicit nreBMFont(const std::wstring& descriptorPath);
    // Reads the descriptor text with the pages given by the caller, in page order; the caller
    // keeps them. The engine builds its built-in font this way.
    nreBMFont(const std::string& descriptorText, const std::vector<nreTexture>& pageTextures);
    ~nreBMFont() override;

    // A line height, at least one glyph and at least one page.
    bool IsValid() const override;
    void Render(float x, float y, int align, const std::string& text) override;
    void RenderInRect(float x, float y, float width, float height, int align, std::string text,
                      float* textHeight = nullptr) override;
    float GetStringWidth(const std::string& text, bool allLines) const override;
    float GetStringHeight(const std::string& text) const override;
    int GetHeight() const override { return lineHeight_; }
    void RenderText(float x, float y, int align, const std::string& text,
                    const nreJustificationPadding& padding) override;

    // Null when the font has no glyph for the code.
    const nreGlyph* FindGlyph(uint32_t code) const;
    // 0 when the pair has no kerning.
    int32_t GetKerning(int32_t first, int32_t second) const;
    size_t GetPageCount() const { return pageTextures_.size(); }
    nreTexture GetPageTexture(size_t page) const { return pageTextures_.at(page); }

protected:
    int32_t NextCharacter(std::string_view text, size_t& offset) const override;
    bool PrepareGlyph(int32_t& code, int32_t previous, SGlyphDraw& glyph) override;
    void ForEachSprite(const std::function<void(nreSprite&)>& apply) override;

private:
    // The glyph drawn for a code point: its own, else the one of "?" (the code then becomes "?"),
    // else none.
    const nreGlyph* GlyphFor(int32_t& code) const;
    void ReportUnsupportedCodePoint(int32_t code) const;

    void LoadDescriptor(const std::string& text, const std::vector<nreTexture>& pageTextures);
    void ReadLine(const std::vector<std::string>& tokens, const std::vector<nreTexture>& pageTextures);
    void ReadPage(const std::vector<std::string>& tokens, const std::vector<nreTexture>& pageTextures);
    void ReadChar(const std::vector<std::string>& tokens);
    void ReadKerning(const std::vector<std::string>& tokens);
    nreTexture LoadPageTexture(const std::string& file);
    void AddPage(nreTexture texture, bool owned);
    void DropGlyphsWithoutPage();
    void Clear();

    nrePlatformReference platform_;
    std::unordered_map<uint16_t, nreGlyph> glyphs_;
    std::map<int32_t, std::map<int32_t, int32_t>> kerning_;
    std::vector<nreTexture> pageTextures_;
    std::vector<std::unique_ptr<nreSprite>> pageSprites_;
    // Pages this font loaded itself and frees; the caller's pages stay the caller's.
    std::vector<nreTexture> ownedTextures_;
    std::wstring fontDescriptionFilePath_;
    int32_t lineHeight_ = 0;
    // Characters above U+FFFF already reported, so text drawn every frame reports each once.
    mutable std::set<int32_t> reportedCodePoints_;
};

} // namespace ZAV
