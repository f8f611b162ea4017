/*
 * Converts text between UTF-8, UTF-16 and UTF-32 (wide) forms, and checks whether text is valid.
 * DecodeUtf8At and DecodeUtf16At each decode one code point from a pointer and a count of
 * remaining units. The public step, next, count and validation functions are thin wrappers around
 * them. Bulk UTF-8 decoding goes through DecodeUtf8Into, which repeats those checks inline with an
 * ASCII fast path, and PutUtf8/PutUtf16 encode into buffers sized for the worst case and trimmed
 * afterwards. No state is shared; on each conversion path a rejected unit becomes one U+FFFD and
 * the walk moves on by one unit.
 */
#include "Strings/nreUnicode.h"

#include <bit>
#include <cstring>

namespace {

// Length -1 marks a rejected position; the callers here test only the sign of the length and then
// ignore the code point.
constexpr nreDecodedCodePoint kInvalid{-1, 0};

constexpr bool IsContinuation(uint8_t byte)
{
    // Continuation bytes have the form 10xxxxxx, that is 0x80 to 0xBF.
    return (byte & 0xC0) == 0x80;
}

// The core UTF-8 step on raw bytes; `available` counts the bytes from `p` to the end. Bytes past
// the end read as the terminating zero, which is never a continuation byte.
inline nreDecodedCodePoint DecodeUtf8At(const uint8_t* p, size_t available)
{
    const uint32_t a = p[0];
    if (a < 0x80)
        return {1, static_cast<int32_t>(a)};
    // 0x80 to 0xBF here is a continuation byte with no lead before it.
    if (a < 0xC0)
        return kInvalid;
    if (a < 0xE0) {
        if (available < 2 || !IsContinuation(p[1]))
            return kInvalid;
        const uint32_t c = (a & 0x1F) << 6 | (p[1] & 0x3Fu);
        // The > 0x7F test refuses overlong forms: leads C0 and C1 give at most 0x7F (C1 BF yields
        // 0x40 | 0x3F = 0x7F and fails), while C3 A9 yields 0xE9.
        return c > 0x7F ? nreDecodedCodePoint{2, static_cast<int32_t>(c)} : kInvalid;
    }
    if (a < 0xF0) {
        if (available < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2]))
            return kInvalid;
        const uint32_t c = (a & 0x0F) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
        // Values up to 0x7FF are overlong (E0 80 80 gives 0). Values in the surrogate range 0xD800
        // to 0xDFFF are not excluded here.
        return c > 0x7FF ? nreDecodedCodePoint{3, static_cast<int32_t>(c)} : kInvalid;
    }
    if (a < 0xF8) {
        if (available < 4 || !IsContinuation(p[1]) || !IsContinuation(p[2]) || !IsContinuation(p[3]))
            return kInvalid;
        const uint32_t c = (a & 0x07) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
        // Below 0x10000 the form is overlong. Leads F5 to F7, and F4 with a second byte above 8F,
        // land above U+10FFFF and fail; for example, F4 90 80 80 gives 0x110000.
        return c >= 0x10000 && c <= NRE_MAX_CODE_POINT ? nreDecodedCodePoint{4, static_cast<int32_t>(c)}
                                                       : kInvalid;
    }
    // Leads F8 to FF begin no sequence.
    return kInvalid;
}

inline nreDecodedCodePoint DecodeUtf16At(const char16_t* p, size_t available)
{
    const uint32_t unit = p[0];
    if (IsHighSurrogate(unit)) {
        if (available < 2 || !IsLowSurrogate(p[1]))
            return kInvalid;
        // Example: D83D DE00 gives 0x3D << 10 | 0x200 = 0xF600, plus 0x10000, which is U+1F600.
        return {2, static_cast<int32_t>(0x10000 + ((unit - 0xD800) << 10 | (p[1] - 0xDC00u)))};
    }
    // A low surrogate with no high one before it is rejected alone; the unit after it is then
    // decoded on its own.
    if (IsLowSurrogate(unit))
        return kInvalid;
    return {1, static_cast<int32_t>(unit)};
}

inline bool IsValidUtf32Unit(uint32_t unit)
{
    // Surrogate values pass. A negative wchar_t converts to a value far above U+10FFFF and fails.
    return unit <= NRE_MAX_CODE_POINT;
}

const uint8_t* Bytes(std::string_view text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

// Encoders writing into a buffer known to be large enough; they return the end of what they wrote.
inline char* PutUtf8(uint32_t c, char* out)
{
    // Example: 0xE9 takes the two-byte branch: 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c <= 0x7FF) {
        *out++ = static_cast<char>(0xC0 | c >> 6);
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0xFFFF) {
        *out++ = static_cast<char>(0xE0 | c >> 12);
        *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= NRE_MAX_CODE_POINT) {
        *out++ = static_cast<char>(0xF0 | c >> 18);
        *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
        *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xEF);
        *out++ = static_cast<char>(0xBF);
        *out++ = static_cast<char>(0xBD);
    }
    return out;
}

inline char16_t* PutUtf16(uint32_t c, char16_t* out)
{
    // Values up to 0xFFFF, lone surrogate values included, are written unchanged as one unit.
    if (c <= 0xFFFF) {
        *out++ = static_cast<char16_t>(c);
    } else if (c <= NRE_MAX_CODE_POINT) {
        // Example: 0x1F600 becomes 0xF600, giving D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
        c -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        *out++ = static_cast<char16_t>(NRE_REPLACEMENT_CHARACTER);
    }
    return out;
}

// This is the high bit of each byte, so OR-ing two words and masking gives zero only when all
// sixteen bytes are below 0x80.
constexpr uint64_t kAsciiMask8 = 0x8080808080808080ull;
// These are bits 7 to 15 of each 16-bit lane, so the test passes only when four units per word are
// below 0x80. Lanes line up with units in either byte order.
constexpr uint64_t kAsciiMask16 = 0xFF80FF80FF80FF80ull;

// Decodes UTF-8 into code points or UTF-16 units. Every output unit comes from at least one input
// byte, so `out` needs room for one unit per input byte. The checks are those of DecodeUtf8At,
// unrolled per sequence length: this loop carries every bulk conversion.
template <typename Unit, typename Put>
size_t DecodeUtf8Into(std::string_view text, Unit* out, Put put)
{
    const uint8_t* p = Bytes(text);
    const uint8_t* const end = p + text.size();
    Unit* const begin = out;
    while (p < end) {
        const uint32_t a = *p;
        if (a < 0x80) {
            // ASCII runs are the bulk of game text: sixteen bytes per test.
            if (end - p >= 16) {
                uint64_t words[2];
                // memcpy reads the sixteen bytes with no alignment requirement on p.
                std::memcpy(words, p, sizeof words);
                if (((words[0] | words[1]) & kAsciiMask8) == 0) {
                    for (int i = 0; i < 16; ++i)
                        out[i] = static_cast<Unit>(p[i]);
                    p += 16;
                    out += 16;
                    continue;
                }
            }
            *out++ = static_cast<Unit>(a);
            ++p;
            continue;
        }
        const ptrdiff_t available = end - p;
        // Three-byte sequences are tried first, then two-byte ones. Four-byte leads go through
        // DecodeUtf8At and put, since only they can need two UTF-16 units.
        if (a >= 0xE0 && a < 0xF0) {
            // The bitwise & evaluates both continuation tests. The available >= 3 check before &&
            // keeps p[2] inside the text.
            if (available >= 3 && ((p[1] & 0xC0) == 0x80) & ((p[2] & 0xC0) == 0x80)) {
                const uint32_t c = (a & 0x0F) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
                if (c > 0x7FF) {
                    *out++ = static_cast<Unit>(c);
                    p += 3;
                    continue;
                }
            }
        } else if (a >= 0xC0 && a < 0xE0) {
            if (available >= 2 && (p[1] & 0xC0) == 0x80) {
                const uint32_t c = (a & 0x1F) << 6 | (p[1] & 0x3Fu);
                if (c > 0x7F) {
                    *out++ = static_cast<Unit>(c);
                    p += 2;
                    continue;
                }
            }
        } else if (a >= 0xF0 && a < 0xF8) {
            const nreDecodedCodePoint step = DecodeUtf8At(p, static_cast<size_t>(available));
            if (step.length > 0) {
                // put decides the width: one unit for UTF-32, or a surrogate pair through
                // PutUtf16.
                out = put(static_cast<uint32_t>(step.codePoint), out);
                p += step.length;
                continue;
            }
        }
        *out++ = static_cast<Unit>(NRE_REPLACEMENT_CHARACTER);
        ++p;
    }
    return static_cast<size_t>(out - begin);
}

template <typename WideString>
WideString Utf8ToCodePoints(std::string_view utf8)
{
    using Unit = typename WideString::value_type;
    // One unit per input byte is the upper bound, so the buffer is sized to the input and shrunk
    // to what was written.
    WideString result(utf8.size(), Unit{});
    // The lambda stores the whole code point in one unit, which both char32_t and 32-bit wchar_t
    // can hold.
    const size_t written = DecodeUtf8Into(utf8, result.data(), [](uint32_t c, Unit* out) {
        *out++ = static_cast<Unit>(c);
        return out;
    });
    result.resize(written);
    return result;
}

// UTF-32 (or wide) to UTF-8: at most four bytes per unit.
template <typename Unit>
std::string CodePointsToUtf8(std::basic_string_view<Unit> text, bool surrogatesAreInvalid)
{
    // PutUtf8 writes at most four bytes per unit, so this size cannot be overrun.
    std::string result(text.size() * 4, '\0');
    char* out = result.data();
    for (const Unit unit : text) {
        uint32_t c = static_cast<uint32_t>(unit);
        // With the flag off, surrogate values are encoded as three-byte forms rather than
        // replaced.
        if (c >= 0xD800 && c <= 0xDFFF && surrogatesAreInvalid)
            c = NRE_REPLACEMENT_CHARACTER;
        out = PutUtf8(c, out);
    }
    result.resize(static_cast<size_t>(out - result.data()));
    return result;
}

template <typename Unit>
nreDecodedCodePoint DecodeUtf32(std::basic_string_view<Unit> text, size_t offset)
{
    // Past the end the unit reads as 0, giving length 1 and code point 0, like the other decoders.
    const uint32_t unit = offset < text.size() ? static_cast<uint32_t>(text[offset]) : 0;
    return IsValidUtf32Unit(unit) ? nreDecodedCodePoint{1, static_cast<int32_t>(unit)} : kInvalid;
}

template <typename Unit>
bool AllValidUtf32(std::basic_string_view<Unit> text)
{
    for (const Unit unit : text)
        if (!IsValidUtf32Unit(static_cast<uint32_t>(unit)))
            return false;
    return true;
}

} // namespace

nreDecodedCodePoint Utf8DecodeCodePoint(std::string_view text, size_t offset)
{
    // At or past the end the step reads the terminating zero: code point 0 with length 1.
    if (offset >= text.size())
        return {1, 0};
    return DecodeUtf8At(Bytes(text) + offset, text.size() - offset);
}

nreDecodedCodePoint Utf16DecodeCodePoint(std::u16string_view text, size_t offset)
{
    if (offset >= text.size())
        return {1, 0};
    return DecodeUtf16At(text.data() + offset, text.size() - offset);
}

nreDecodedCodePoint Utf32DecodeCodePoint(std::u32string_view text, size_t offset)
{
    return DecodeUtf32(text, offset);
}

nreDecodedCodePoint Utf32DecodeCodePoint(std::wstring_view text, size_t offset)
{
    return DecodeUtf32(text, offset);
}

int32_t Utf8NextCodePoint(std::string_view text, size_t& offset, bool* invalid)
{
    const nreDecodedCodePoint step = Utf8DecodeCodePoint(text, offset);
    if (step.length < 0) {
        // Moving on by one byte, not by the length the lead claims, is what gives one U+FFFD per
        // bad byte.
        ++offset;
        // *invalid is only ever set to true, never cleared, so the caller must start it at false.
        if (invalid)
            *invalid = true;
        return NRE_REPLACEMENT_CHARACTER;
    }
    offset += static_cast<size_t>(step.length);
    return step.codePoint;
}

size_t Utf8CodePointCount(std::string_view text)
{
    size_t count = 0;
    // Each step advances offset by at least one, so the loop ends; "a" followed by FF counts 2.
    for (size_t offset = 0; offset < text.size(); ++count)
        Utf8NextCodePoint(text, offset);
    return count;
}

namespace {

// What a lead byte begins: the continuation bytes it takes and the range the first of them must
// lie in for the sequence to be able to end in a character the decoder accepts.
struct SUtf8Lead {
    // This is the number of continuation bytes the lead needs.
    size_t continuations;
    // This is the inclusive lower bound on the first continuation byte; firstHigh is the upper
    // bound.
    uint8_t firstLow;
    uint8_t firstHigh;
};

bool Utf8LeadOf(uint8_t byte, SUtf8Lead& lead)
{
    // C0 and C1 are absent because they only start overlong forms; F5 and above are refused as
    // well.
    if (byte >= 0xC2 && byte <= 0xDF)
        lead = {1, 0x80, 0xBF};
    else if (byte == 0xE0)
        lead = {2, 0xA0, 0xBF}; // below A0 only overlong forms follow
    else if (byte >= 0xE1 && byte <= 0xEF)
        lead = {2, 0x80, 0xBF};
    else if (byte == 0xF0)
        lead = {3, 0x90, 0xBF};
    else if (byte >= 0xF1 && byte <= 0xF3)
        lead = {3, 0x80, 0xBF};
    else if (byte == 0xF4)
        lead = {3, 0x80, 0x8F}; // above 8F the code point passes U+10FFFF
    else
        return false;
    return true;
}

} // namespace

size_t Utf8LastCodePointStart(std::string_view text)
{
    if (text.empty())
        return 0;
    constexpr size_t kLongestSequence = 4;
    const size_t end = text.size();
    size_t start = end - 1;
    // Steps back over at most three continuation bytes, and never past index 0.
    while (start > 0 && end - start < kLongestSequence && IsContinuation(static_cast<uint8_t>(text[start])))
        --start;
    // A whole character, or the start of one cut short: the lead byte and the continuation bytes
    // that can still belong to it form one sequence.
    SUtf8Lead lead;
    if (Utf8LeadOf(static_cast<uint8_t>(text[start]), lead)) {
        const size_t following = end - start - 1;
        // With no byte after the lead, firstLow stands in so the range test passes: a lone lead at
        // the end counts as a character cut short.
        const uint8_t first = following > 0 ? static_cast<uint8_t>(text[start + 1]) : lead.firstLow;
        // Only the first continuation byte is range-checked; the others were already seen to be
        // continuations. Example: 'a' E2 82 returns 1, while C3 A9 A9 has one continuation too
        // many and returns 2.
        if (following <= lead.continuations && first >= lead.firstLow && first <= lead.firstHigh)
            return start;
    }
    // Otherwise the last byte stands alone: 'a' 80 returns 1, and E0 80 returns 1 because 80 is
    // below A0.
    return end - 1;
}

int32_t Utf16NextCodePoint(std::u16string_view text, size_t& offset)
{
    const nreDecodedCodePoint step = Utf16DecodeCodePoint(text, offset);
    if (step.length < 0) {
        // As in Utf8NextCodePoint, a bad unit costs one step and one U+FFFD.
        ++offset;
        return NRE_REPLACEMENT_CHARACTER;
    }
    offset += static_cast<size_t>(step.length);
    return step.codePoint;
}

void Utf8EncodeCodePoint(int32_t codePoint, std::string& out)
{
    // PutUtf8 writes at most four bytes, including the three bytes of U+FFFD for out-of-range
    // values.
    char buffer[4];
    // A negative codePoint converts to a large unsigned value and so encodes as U+FFFD.
    const char* end = PutUtf8(static_cast<uint32_t>(codePoint), buffer);
    out.append(buffer, static_cast<size_t>(end - buffer));
}

void Utf16AppendCodePoint(int32_t codePoint, std::u16string& out)
{
    // At most one surrogate pair is written.
    char16_t buffer[2];
    const char16_t* end = PutUtf16(static_cast<uint32_t>(codePoint), buffer);
    out.append(buffer, static_cast<size_t>(end - buffer));
}

std::wstring Utf8ToWide(std::string_view utf8)
{
    return Utf8ToCodePoints<std::wstring>(utf8);
}

std::u32string Utf8ToUtf32(std::string_view utf8)
{
    return Utf8ToCodePoints<std::u32string>(utf8);
}

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string result(utf8.size(), u'\0');
    // PutUtf16 turns a four-byte sequence into a surrogate pair, so two units come from four
    // bytes, within the one-unit-per-byte bound.
    const size_t written = DecodeUtf8Into(utf8, result.data(), PutUtf16);
    result.resize(written);
    return result;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    // Three bytes per unit is the most any unit needs (a surrogate pair takes four for two units),
    // plus the spare byte of the four-byte store below.
    std::string result(utf16.size() * 3 + 1, '\0');
    char* out = result.data();
    const char16_t* p = utf16.data();
    const char16_t* const end = p + utf16.size();
    while (p < end) {
        const uint32_t unit = *p;
        if (unit < 0x80) {
            // Eight 16-bit units fill the same two 64-bit words as sixteen bytes do in
            // DecodeUtf8Into.
            if (end - p >= 8) {
                uint64_t words[2];
                std::memcpy(words, p, sizeof words);
                if (((words[0] | words[1]) & kAsciiMask16) == 0) {
                    for (int i = 0; i < 8; ++i)
                        out[i] = static_cast<char>(p[i]);
                    p += 8;
                    out += 8;
                    continue;
                }
            }
            *out++ = static_cast<char>(unit);
            ++p;
        } else if (unit < 0x800) {
            // Example: U+00E9 gives C3 A9.
            out[0] = static_cast<char>(0xC0 | unit >> 6);
            out[1] = static_cast<char>(0x80 | (unit & 0x3F));
            out += 2;
            ++p;
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            // One four-byte store instead of three; the spare byte is overwritten by what follows
            // or cut off at the end.
            const uint32_t bytes =
                (0xE0 | unit >> 12) | (0x80 | (unit >> 6 & 0x3F)) << 8 | (0x80 | (unit & 0x3F)) << 16;
            if constexpr (std::endian::native == std::endian::little) {
                // The bytes were packed low to high, so a little-endian store lays them out in
                // order, with a zero fourth byte.
                std::memcpy(out, &bytes, sizeof bytes);
            } else {
                out[0] = static_cast<char>(bytes);
                out[1] = static_cast<char>(bytes >> 8);
                out[2] = static_cast<char>(bytes >> 16);
            }
            // Moving on by three leaves the fourth byte to be overwritten. The last such store can
            // use the +1 slot of the buffer.
            out += 3;
            ++p;
        } else {
            // In the surrogate range, a high surrogate followed by a low one becomes four bytes. A
            // lone surrogate of either kind becomes U+FFFD and moves on by one unit.
            const nreDecodedCodePoint step = DecodeUtf16At(p, static_cast<size_t>(end - p));
            if (step.length < 0) {
                out = PutUtf8(NRE_REPLACEMENT_CHARACTER, out);
                ++p;
            } else {
                out = PutUtf8(static_cast<uint32_t>(step.codePoint), out);
                p += step.length;
            }
        }
    }
    // The worst-case buffer is trimmed to the bytes written, which also drops the trailing spare
    // byte.
    result.resize(static_cast<size_t>(out - result.data()));
    return result;
}

std::string Utf32ToUtf8(std::u32string_view utf32)
{
    // Surrogate values are encoded as three-byte forms, not replaced.
    return CodePointsToUtf8(utf32, false);
}

std::string Utf32ToUtf8(std::wstring_view utf32)
{
    return CodePointsToUtf8(utf32, false);
}

std::string WideToUtf8Codepoints(std::wstring_view wide)
{
    return CodePointsToUtf8(wide, true);
}

bool IsValidUtf8(std::string_view utf8)
{
    const uint8_t* p = Bytes(utf8);
    const uint8_t* const end = p + utf8.size();
    while (p < end) {
        // The checks are the same as the decoder's, so text passes exactly when no step is
        // rejected; empty text passes.
        const nreDecodedCodePoint step = DecodeUtf8At(p, static_cast<size_t>(end - p));
        if (step.length < 0)
            return false;
        p += step.length;
    }
    return true;
}

bool IsValidUtf16(std::u16string_view utf16)
{
    for (size_t offset = 0; offset < utf16.size();) {
        // A lone surrogate of either kind fails.
        const nreDecodedCodePoint step = DecodeUtf16At(utf16.data() + offset, utf16.size() - offset);
        if (step.length < 0)
            return false;
        offset += static_cast<size_t>(step.length);
    }
    return true;
}

bool IsValidUtf32(std::u32string_view utf32)
{
    // Surrogate values count as valid; only values above U+10FFFF, negative wide values included,
    // fail.
    return AllValidUtf32(utf32);
}

bool IsValidUtf32(std::wstring_view utf32)
{
    return AllValidUtf32(utf32);
}
