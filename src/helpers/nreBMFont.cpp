/*
 * Loads a BMFont either from a descriptor file read through the platform or from descriptor text
 * with ready page textures, and answers glyph and kerning lookups for drawing. Glyphs are keyed by
 * 16-bit codes; larger or missing codes fall back to '?', and each code too large is reported once
 * per font. Clear empties every table and frees the textures in ownedTextures_ through the
 * platform; the destructor calls it.
 */
#include "helpers/nreBMFont.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "core/NRE.h"
#include "helpers/nreSprite.h"

#include <cstdio>
#include <exception>

namespace ZAV {

namespace {

constexpr const char* kNreBMFontModule = ZAV_LOG_MODULE("src/helpers/nreFont");
constexpr int32_t kMaxGlyphCode = 0xFFFF;
constexpr int32_t kFallbackCode = '?';

// The descriptor's bytes, or nothing after the error line: a file found nowhere throws from the
// disk read, and a pack entry that cannot be read gives no buffer.
bool ReadDescriptorFile(NRE* platform, const std::wstring& path, std::string& text)
{
    uint8_t* buffer = nullptr;
    uint64_t size = 0;
    // Any std::exception from the read ends in the same "Can't load file" report as a null buffer.
    try {
        if (platform != nullptr)
            buffer = platform->Resource_Load(path, &size);
    } catch (const std::exception&) {
        buffer = nullptr;
    }
    if (buffer == nullptr) {
        ReportError(kNreBMFontModule, "Can't load file: " + WideToUtf8(path));
        return false;
    }
    // A buffer is non-null only when platform was, so the free below needs no check; the text is
    // copied before the buffer goes back.
    text.assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
    platform->Resource_Free(buffer);
    return true;
}

} // namespace

nreBMFont::nreBMFont(const std::wstring& descriptorPath) : fontDescriptionFilePath_(descriptorPath)
{
    std::string text;
    // On a failed read LoadDescriptor is not called; the error is already reported.
    if (ReadDescriptorFile(platform_.Get(), descriptorPath, text))
        LoadDescriptor(text, {});
}

nreBMFont::nreBMFont(const std::string& descriptorText, const std::vector<nreTexture>& pageTextures)
{
    LoadDescriptor(descriptorText, pageTextures);
}

nreBMFont::~nreBMFont()
{
    Clear();
}

void nreBMFont::Clear()
{
    pageSprites_.clear();
    pageTextures_.clear();
    // Without a platform nothing is freed, yet ownedTextures_ is cleared all the same;
    // pageTextures_ is only cleared.
    if (platform_)
        for (nreTexture texture : ownedTextures_)
            platform_->Texture_Free(texture);
    ownedTextures_.clear();
    glyphs_.clear();
    kerning_.clear();
    lineHeight_ = 0;
}

bool nreBMFont::IsValid() const
{
    // A font with no line height, no glyphs or no page counts as invalid.
    return lineHeight_ != 0 && !glyphs_.empty() && !pageTextures_.empty();
}

void nreBMFont::ForEachSprite(const std::function<void(nreSprite&)>& apply)
{
    for (const auto& sprite : pageSprites_)
        apply(*sprite);
}

const nreGlyph* nreBMFont::FindGlyph(uint32_t code) const
{
    // Codes above 0xFFFF would be truncated by the uint16_t cast, so they are turned away first.
    if (code > static_cast<uint32_t>(kMaxGlyphCode))
        return nullptr;
    const auto found = glyphs_.find(static_cast<uint16_t>(code));
    return found == glyphs_.end() ? nullptr : &found->second;
}

int32_t nreBMFont::GetKerning(int32_t first, int32_t second) const
{
    // A pair missing from either level of the map gives 0, no adjustment.
    const auto row = kerning_.find(first);
    if (row == kerning_.end())
        return 0;
    const auto amount = row->second.find(second);
    return amount == row->second.end() ? 0 : amount->second;
}

const nreGlyph* nreBMFont::GlyphFor(int32_t& code) const
{
    // code is in and out: it becomes '?' so the caller's advance and kerning use the fallback. A
    // negative code such as -1 passes this test but becomes 0xFFFFFFFF in FindGlyph, gets no glyph
    // and falls back without a report.
    if (code > kMaxGlyphCode) {
        ReportUnsupportedCodePoint(code);
    } else if (const nreGlyph* glyph = FindGlyph(static_cast<uint32_t>(code))) {
        return glyph;
    }
    code = kFallbackCode;
    // Still null when the font has no '?' glyph.
    return FindGlyph(kFallbackCode);
}

void nreBMFont::ReportUnsupportedCodePoint(int32_t code) const
{
    // insert gives false for a code already in the set, so each code is reported only once.
    if (!reportedCodePoints_.insert(code).second)
        return;
    char name[16];
    // 16 bytes hold "U+", up to eight hex digits and the terminator; 0x1F600 prints as "U+1F600".
    std::snprintf(name, sizeof(name), "U+%04X", static_cast<unsigned>(code));
    ReportError(kNreBMFontModule,
                std::string(name) + " - character beyond the font's 16-bit glyph codes, drawn as \"?\".");
}

} // namespace ZAV
