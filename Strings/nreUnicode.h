#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The engine's own Unicode library. Invalid input follows one fixed rule everywhere: a decoder
// that meets a bad sequence consumes a single unit and yields U+FFFD, so one bad byte costs one
// replacement character. Pack keys and string tables depend on exactly this rule.
//
// "Wide" strings are std::wstring holding UTF-32 (wchar_t is 32 bits on Linux); std::u16string is
// used only where UTF-16 is a stored format. Decoders never read past the end of the view: a
// position at or past the end reads as the terminating zero unit.

constexpr int32_t NRE_REPLACEMENT_CHARACTER = 0xFFFD;
constexpr int32_t NRE_MAX_CODE_POINT = 0x10FFFF;

// One decoder step: the number of units the code point occupies and its value, or length -1 when
// the units at that position do not form a valid sequence.
struct nreDecodedCodePoint {
    int length;
    int32_t codePoint;
};

// Code point steps.
nreDecodedCodePoint Utf8DecodeCodePoint(std::string_view text, size_t offset);
nreDecodedCodePoint Utf16DecodeCodePoint(std::u16string_view text, size_t offset);
nreDecodedCodePoint Utf32DecodeCodePoint(std::u32string_view text, size_t offset);
nreDecodedCodePoint Utf32DecodeCodePoint(std::wstring_view text, size_t offset);

// Decode at offset and advance it; an invalid sequence gives U+FFFD, advances by one unit and sets
// *invalid when given.
int32_t Utf8NextCodePoint(std::string_view text, size_t& offset, bool* invalid = nullptr);
int32_t Utf16NextCodePoint(std::u16string_view text, size_t& offset);

// Append the encoded form; values above U+10FFFF (and negative ones) append U+FFFD.
void Utf8EncodeCodePoint(int32_t codePoint, std::string& out);
void Utf16AppendCodePoint(int32_t codePoint, std::u16string& out);

// The number of code points as the decoder counts them: an invalid byte counts as one.
size_t Utf8CodePointCount(std::string_view text);
// Where the last character of the text begins, as Backspace removes it (its size when empty): a
// whole code point, or the whole malformed sequence at the end as standard decoders count it (a
// lead byte with the continuation bytes that can still belong to it, a character cut short; any
// other bad byte alone). This is the one place that groups bad bytes: the decoders above keep
// their rule of one replacement per bad byte.
size_t Utf8LastCodePointStart(std::string_view text);

constexpr bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whole strings: every invalid unit becomes one U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::string Utf32ToUtf8(std::u32string_view utf32);
std::string Utf32ToUtf8(std::wstring_view utf32);

// Like Utf32ToUtf8, but surrogate code points also become U+FFFD: a wide string stands where a
// UTF-16 string stood, in which a surrogate alone is a lone surrogate.
std::string WideToUtf8Codepoints(std::wstring_view wide);

bool IsValidUtf8(std::string_view utf8);
bool IsValidUtf16(std::u16string_view utf16);
bool IsValidUtf32(std::u32string_view utf32);
bool IsValidUtf32(std::wstring_view utf32);

// Simple lower-case mapping, code point by code point (invalid bytes become U+FFFD first).
std::string Utf8MapCase(std::string_view utf8);

// Canonical decomposition and composition of UTF-8 text; *invalid is set when the input held an
// invalid sequence (which became U+FFFD).
std::string NormalizeNFD(std::string_view utf8, bool* invalid = nullptr);
std::string NormalizeNFC(std::string_view utf8, bool* invalid = nullptr);

// Character table lookups (Unicode 6.1 data). Outside a table's domain they give 0 / none.
constexpr uint16_t NRE_NO_COMPOSITION_RUN = 0xFFFF;
int32_t UnicodeLowerCaseDelta(int32_t codePoint);
int UnicodeCombiningClass(int32_t codePoint);
// Start of the code point's run in the composition pair list, or NRE_NO_COMPOSITION_RUN.
uint16_t UnicodeCompositionRunStart(int32_t codePoint);
// 0 for none; else bits 14-15 hold the length - 1 and bits 0-13 the offset into the sequence list.
uint16_t UnicodeDecompositionEntry(int32_t codePoint);
