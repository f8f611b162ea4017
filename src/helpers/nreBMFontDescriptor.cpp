// The reader of BMFont text descriptors.
#include "helpers/nreBMFont.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "core/NRE.h"
#include "helpers/nreSprite.h"
#include "src/FileSystem.h"

#include <limits>
#include <string_view>
#include <stdexcept>

namespace ZAV {

namespace {

constexpr const char* kNreBMFontDescriptorModule = ZAV_LOG_MODULE("src/helpers/nreFont");
constexpr char kQuote = '"';
// Glyph ids keep only their low 16 bits: id 0x1F600 is stored under 0xF600, the same slot as id
// 0xF600, and a later line for either replaces the earlier one.
constexpr uint32_t kGlyphCodeMask = 0xFFFF;

// A value that is not a whole number: the descriptor is not loaded.
class CNotANumber : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Carries the key with its value so that ToInt can name the key in its error.
struct SKeyValue {
    std::string key;
    std::string value;
};

// The first token after the line's kind that begins with key and "="; values cannot hold
// spaces, since the line was cut at every space. An empty value when no token has the key.
SKeyValue FindKey(const std::vector<std::string>& tokens, const std::string& key)
{
    const std::string prefix = key + "=";
    // Starts at 1 so the line's kind (token 0) is never taken for a key; the first matching token
    // wins.
    for (size_t i = 1; i < tokens.size(); ++i) {
        if (!StartsWith(tokens[i], prefix))
            continue;
        std::string value = TrimCopy(tokens[i].substr(prefix.size()));
        // Strips one pair of surrounding quotes, so file="a.png" gives a.png; a lone quote is both
        // first and last character and becomes empty.
        if (!value.empty() && value.front() == kQuote && value.back() == kQuote)
            value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
        return {key, value};
    }
    // A missing key yields an empty value, which HasValues treats as absent and ToInt refuses.
    return {key, {}};
}

// An optional sign and decimal digits, nothing else, within 32 bits.
int32_t ToInt(const SKeyValue& entry, const std::string& kind)
{
    // Digits are refused once the running magnitude passes 2^31, so value * 10 + 9 stays far
    // inside int64; 2^31 itself is let through because "-2147483648" needs it.
    constexpr int64_t kMaxMagnitude = int64_t{1} << 31;
    constexpr int kBase = 10;
    const std::string& text = entry.value;
    const bool hasSign = !text.empty() && (text[0] == '-' || text[0] == '+');
    const std::string_view digits = std::string_view(text).substr(hasSign ? 1 : 0);
    bool valid = !digits.empty();
    int64_t value = 0;
    for (const char c : digits) {
        valid = valid && c >= '0' && c <= '9' && value <= kMaxMagnitude;
        if (!valid)
            break;
        value = value * kBase + (c - '0');
    }
    if (hasSign && text[0] == '-')
        value = -value;
    // The range check settles the sign: "-2147483648" passes, while "2147483648", "12a", "-" or an
    // empty value throw.
    if (!valid || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw CNotANumber("\"" + entry.key + "\" of a \"" + kind + "\" line is not a number (\"" + text + "\")");
    return static_cast<int32_t>(value);
}

std::string DescriptorName(const std::wstring& path)
{
    // An empty path marks a font built from descriptor text in memory.
    return path.empty() ? "font descriptor text" : WideToUtf8(path);
}

// A key counts as present only with a non-empty value, so key= and key="" count as missing.
bool HasValues(std::initializer_list<const SKeyValue*> entries)
{
    for (const SKeyValue* entry : entries)
        if (entry->value.empty())
            return false;
    return true;
}

} // namespace

void nreBMFont::LoadDescriptor(const std::string& text, const std::vector<nreTexture>& pageTextures)
{
    // One bad number anywhere abandons the whole descriptor: Clear() empties what earlier lines
    // built, and the page check below is skipped.
    try {
        for (const std::string& line : ExplodeTextBySeparator(text, "\n"))
            ReadLine(ExplodeTextBySeparator(line, " "), pageTextures);
    } catch (const CNotANumber& e) {
        ReportError(kNreBMFontDescriptorModule,
                    DescriptorName(fontDescriptionFilePath_) + " - " + e.what() + "; the font is not loaded.");
        Clear();
        return;
    }
    // Runs after every line is read, so char lines may come before or after the page lines they
    // refer to.
    DropGlyphsWithoutPage();
}

void nreBMFont::ReadLine(const std::vector<std::string>& tokens, const std::vector<nreTexture>& pageTextures)
{
    if (tokens.empty())
        return;
    const std::string& kind = tokens[0];
    // Kinds other than these four are ignored; a common line without lineHeight throws, and a
    // later common line overrides an earlier one.
    if (kind == "common") {
        lineHeight_ = ToInt(FindKey(tokens, "lineHeight"), kind);
    } else if (kind == "page") {
        ReadPage(tokens, pageTextures);
    } else if (kind == "char") {
        ReadChar(tokens);
    } else if (kind == "kerning") {
        ReadKerning(tokens);
    }
}

void nreBMFont::ReadPage(const std::vector<std::string>& tokens, const std::vector<nreTexture>& pageTextures)
{
    // The "id" is not used: pages are numbered in the order of their lines.
    const SKeyValue id = FindKey(tokens, "id");
    const SKeyValue file = FindKey(tokens, "file");
    // A page line without both keys is skipped and takes no page number, so the pages after it
    // shift down by one.
    if (!HasValues({&id, &file}))
        return;
    // Without caller pages the pages are loaded from disk; a failed load still adds a page with no
    // texture, so later pages keep their numbers.
    if (pageTextures.empty()) {
        const nreTexture texture = LoadPageTexture(file.value);
        AddPage(texture, texture != nullptr);
        return;
    }
    const size_t page = pageTextures_.size();
    // Page lines beyond the textures the caller gave are reported and skipped; glyphs on those
    // pages are dropped afterwards.
    if (page >= pageTextures.size()) {
        ReportError(kNreBMFontDescriptorModule,
                    file.value + " - no texture given for page " + std::to_string(page) + ".");
        return;
    }
    AddPage(pageTextures[page], false);
}

nreTexture nreBMFont::LoadPageTexture(const std::string& file)
{
    ZAV_CHECK(kNreBMFontDescriptorModule, !fontDescriptionFilePath_.empty());
    // A descriptor without a folder has its pages beside it under their bare names, which stay
    // relative so that the packs are searched too.
    const FS::Path folder = FS::GetParentPath(FS::ToPath(WideToUtf8(fontDescriptionFilePath_)));
    // For a descriptor at fonts/ui.fnt and file ui_0.png the page is loaded from fonts/ui_0.png.
    const std::string path = folder.empty() ? file : FS::ToString(folder) + "/" + file;
    const nreTexture texture = platform_ ? platform_->Texture_Load(ToWideString(path), false) : nullptr;
    if (texture == nullptr) {
        ReportError(kNreBMFontDescriptorModule, file + " - texture not found.");
        ReportCheck(false, kNreBMFontDescriptorModule, "tex");
    }
    return texture;
}

void nreBMFont::AddPage(nreTexture texture, bool owned)
{
    int width = 0;
    int height = 0;
    // A missing texture gets a 0 by 0 sprite, which keeps pageTextures_ and pageSprites_ the same
    // length so a glyph's page indexes both.
    if (texture != nullptr && platform_) {
        width = platform_->Texture_GetWidth(texture, false);
        height = platform_->Texture_GetHeight(texture, false);
    }
    pageTextures_.push_back(texture);
    auto sprite =
        std::make_unique<nreSprite>(texture, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    ApplyColorAndBlend(*sprite);
    pageSprites_.push_back(std::move(sprite));
    if (owned)
        ownedTextures_.push_back(texture);
}

void nreBMFont::ReadChar(const std::vector<std::string>& tokens)
{
    const SKeyValue id = FindKey(tokens, "id");
    const SKeyValue x = FindKey(tokens, "x");
    const SKeyValue y = FindKey(tokens, "y");
    // Without id, x or y the line is skipped quietly, but once they are present any other missing
    // or bad field throws and discards the whole font.
    if (!HasValues({&id, &x, &y}))
        return;
    const std::string& kind = tokens[0];
    nreGlyph glyph;
    const int32_t code = ToInt(id, kind);
    glyph.x = ToInt(x, kind);
    glyph.y = ToInt(y, kind);
    glyph.width = ToInt(FindKey(tokens, "width"), kind);
    glyph.height = ToInt(FindKey(tokens, "height"), kind);
    glyph.xoffset = ToInt(FindKey(tokens, "xoffset"), kind);
    glyph.yoffset = ToInt(FindKey(tokens, "yoffset"), kind);
    glyph.xadvance = ToInt(FindKey(tokens, "xadvance"), kind);
    glyph.page = ToInt(FindKey(tokens, "page"), kind);
    glyphs_[static_cast<uint16_t>(static_cast<uint32_t>(code) & kGlyphCodeMask)] = glyph;
}

void nreBMFont::ReadKerning(const std::vector<std::string>& tokens)
{
    const SKeyValue first = FindKey(tokens, "first");
    const SKeyValue second = FindKey(tokens, "second");
    const SKeyValue amount = FindKey(tokens, "amount");
    if (!HasValues({&first, &second, &amount}))
        return;
    const std::string& kind = tokens[0];
    // Kerning keys keep the full ids, not the 16-bit masked ones; a repeated pair keeps the last
    // amount.
    kerning_[ToInt(first, kind)][ToInt(second, kind)] = ToInt(amount, kind);
}

// Drawing takes a glyph's page as given, so a glyph must never name a page that is not there.
void nreBMFont::DropGlyphsWithoutPage()
{
    std::map<int32_t, size_t> droppedPerPage;
    for (auto it = glyphs_.begin(); it != glyphs_.end();) {
        const int32_t page = it->second.page;
        // Keeps glyphs whose page is in 0 to page count - 1; with two pages, a glyph on page 2 or
        // -1 is erased and counted under that page, giving one report per page.
        if (page >= 0 && static_cast<size_t>(page) < pageSprites_.size()) {
            ++it;
            continue;
        }
        ++droppedPerPage[page];
        it = glyphs_.erase(it);
    }
    for (const auto& [page, count] : droppedPerPage)
        ReportError(kNreBMFontDescriptorModule,
                    DescriptorName(fontDescriptionFilePath_) + " - page " + std::to_string(page) +
                        " is not loaded: " + std::to_string(count) + " glyphs dropped.");
}

} // namespace ZAV
