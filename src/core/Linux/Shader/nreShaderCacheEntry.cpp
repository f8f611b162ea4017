/*
 * Turns stage entries and program-binary entries into bytes and back. Writer appends little-endian
 * integers and length-prefixed text. Reader reads the same layout, and at the first shortage it
 * sets ok false for good. Each entry is a mark, its fields and a trailing hash of both. OpenEntry
 * checks the size, the mark and the hash before decoding, and the decoders then check each field's
 * range and that no byte is left over.
 */
#include "core/Linux/Shader/nreShaderCacheEntry.h"

#include <climits>

namespace {

constexpr std::string_view Mark = "ZAVSHADERCACHE1\n";
constexpr std::string_view ProgramMark = "ZAVGLPROGRAM1\n";
constexpr size_t SumSize = sizeof(uint64_t);

class Writer {
public:
    void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Text(std::string_view text)
    {
        // Text is its byte count in four bytes, then the bytes themselves.
        U32(static_cast<uint32_t>(text.size()));
        bytes_.append(text);
    }
    void Raw(std::string_view text) { bytes_.append(text); }
    std::string& Bytes() { return bytes_; }

private:
    std::string bytes_;
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    // Once false, ok stays false: Need refuses every later read, which then yields zero or empty
    // text.
    bool ok = true;

    uint8_t U8()
    {
        if (!Need(1))
            return 0;
        return static_cast<uint8_t>(bytes_[at_++]);
    }
    uint32_t U32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(U8()) << (8 * i);
        return v;
    }
    uint64_t U64()
    {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<uint64_t>(U8()) << (8 * i);
        return v;
    }
    std::string Text()
    {
        const uint32_t size = U32();
        if (!Need(size))
            return {};
        std::string text(bytes_.substr(at_, size));
        at_ += size;
        return text;
    }
    uint32_t Count()
    {
        const uint32_t count = U32();
        // The cap bounds the decoders' loops and vectors when a damaged count reads as a huge
        // number.
        if (count > nreShaderCacheMaxItems)
            ok = false;
        return ok ? count : 0;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    bool Need(size_t size)
    {
        // at_ only moves after Need succeeds, so it never passes the size and the subtraction
        // cannot wrap.
        if (ok && bytes_.size() - at_ >= size)
            return true;
        ok = false;
        return false;
    }

    std::string_view bytes_;
    size_t at_ = 0;
};

bool IsBase(char base)
{
    return base == 'f' || base == 'i' || base == 'u' || base == 'b';
}

} // namespace

// Starting from seed, each byte is XORed into the hash, which is then multiplied by a fixed
// constant.
uint64_t nreShaderCacheHash(std::string_view bytes, uint64_t seed)
{
    uint64_t hash = seed;
    for (const char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

namespace {

// An entry is its mark, its content and a check sum over both: what lies between the mark and the
// sum, or nothing when the entry is too large, of another kind or not summed right.
std::optional<std::string_view> OpenEntry(std::string_view bytes, std::string_view mark)
{
    // A stage file is Mark, the content, then eight sum bytes. Anything shorter than the mark plus
    // the sum, or not starting with the mark, is rejected before hashing.
    if (bytes.size() > nreShaderCacheMaxFileSize || bytes.size() < mark.size() + SumSize ||
        bytes.substr(0, mark.size()) != mark)
        return std::nullopt;
    const std::string_view summed = bytes.substr(0, bytes.size() - SumSize);
    Reader sum(bytes.substr(summed.size()));
    // The sum covers the mark as well as the content, because the encoders hash everything written
    // before it.
    if (sum.U64() != nreShaderCacheHash(summed))
        return std::nullopt;
    return summed.substr(mark.size());
}

} // namespace

std::string nreEncodeShaderCacheEntry(const nreShaderCacheEntry& entry)
{
    Writer w;
    w.Raw(Mark);
    w.Text(entry.version);
    w.Text(entry.key);
    w.U32(static_cast<uint32_t>(entry.headers.size()));
    for (const nreShaderCacheHeader& header : entry.headers) {
        w.Text(header.path);
        w.U8(header.present ? 1 : 0);
        w.U64(header.hash);
    }
    const nreGlslStage& stage = entry.stage;
    // Vertex is written as 0 and any other stage as 1, which decodes as Pixel.
    w.U8(stage.stage == nreShaderStage::Vertex ? 0 : 1);
    w.Text(stage.body);
    w.U32(static_cast<uint32_t>(stage.varyings.size()));
    for (const nreGlslVarying& v : stage.varyings) {
        w.Text(v.semantic);
        w.U8(static_cast<uint8_t>(v.base));
        w.U8(static_cast<uint8_t>(v.components));
    }
    w.U32(static_cast<uint32_t>(stage.uniforms.size()));
    for (const nreGlslUniform& u : stage.uniforms) {
        w.Text(u.hlslName);
        w.Text(u.glslName);
    }
    w.U32(static_cast<uint32_t>(stage.samplers.size()));
    for (const nreGlslSampler& s : stage.samplers) {
        w.Text(s.glslName);
        w.U32(static_cast<uint32_t>(s.unit));
    }
    w.U64(nreShaderCacheHash(w.Bytes()));
    return std::move(w.Bytes());
}

std::optional<nreShaderCacheEntry> nreDecodeShaderCacheEntry(std::string_view bytes)
{
    const std::optional<std::string_view> content = OpenEntry(bytes, Mark);
    if (!content)
        return std::nullopt;
    Reader r(*content);
    nreShaderCacheEntry entry;
    entry.version = r.Text();
    entry.key = r.Text();
    // The loop stops at the first failed read; the r.ok check at the end then rejects the entry.
    for (uint32_t i = 0, n = r.Count(); i < n && r.ok; ++i) {
        nreShaderCacheHeader& header = entry.headers.emplace_back();
        header.path = r.Text();
        const uint8_t present = r.U8();
        header.present = present == 1;
        // Only 0 and 1 are valid flags; any other byte marks the entry as damaged.
        r.ok = r.ok && present <= 1;
        header.hash = r.U64();
    }
    nreGlslStage& stage = entry.stage;
    const uint8_t kind = r.U8();
    r.ok = r.ok && kind <= 1;
    stage.stage = kind == 0 ? nreShaderStage::Vertex : nreShaderStage::Pixel;
    stage.body = r.Text();
    for (uint32_t i = 0, n = r.Count(); i < n && r.ok; ++i) {
        nreGlslVarying& v = stage.varyings.emplace_back();
        v.semantic = r.Text();
        v.base = static_cast<char>(r.U8());
        v.components = r.U8();
        // base must be one of 'f', 'i', 'u' or 'b', and components must be 1 to 4.
        r.ok = r.ok && IsBase(v.base) && v.components >= 1 && v.components <= 4;
    }
    for (uint32_t i = 0, n = r.Count(); i < n && r.ok; ++i) {
        nreGlslUniform& u = stage.uniforms.emplace_back();
        u.hlslName = r.Text();
        u.glslName = r.Text();
    }
    for (uint32_t i = 0, n = r.Count(); i < n && r.ok; ++i) {
        nreGlslSampler& s = stage.samplers.emplace_back();
        s.glslName = r.Text();
        const uint32_t unit = r.U32();
        // The unit is accepted only when it fits in an int, so the cast cannot turn negative.
        r.ok = r.ok && unit <= static_cast<uint32_t>(INT_MAX);
        s.unit = static_cast<int>(unit);
    }
    // Bytes left after the last sampler reject the entry as well.
    if (!r.ok || !r.AtEnd())
        return std::nullopt;
    return entry;
}

std::string nreEncodeProgramBinaryEntry(const nreProgramBinaryEntry& entry)
{
    Writer w;
    w.Raw(ProgramMark);
    w.Text(entry.key);
    w.U32(entry.format);
    w.Text(entry.binary);
    w.U64(nreShaderCacheHash(w.Bytes()));
    return std::move(w.Bytes());
}

std::optional<nreProgramBinaryEntry> nreDecodeProgramBinaryEntry(std::string_view bytes)
{
    const std::optional<std::string_view> content = OpenEntry(bytes, ProgramMark);
    if (!content)
        return std::nullopt;
    Reader r(*content);
    nreProgramBinaryEntry entry;
    entry.key = r.Text();
    entry.format = r.U32();
    entry.binary = r.Text();
    // A program entry with an empty binary is treated as damaged.
    if (!r.ok || !r.AtEnd() || entry.binary.empty())
        return std::nullopt;
    return entry;
}
