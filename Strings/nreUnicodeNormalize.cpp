// Case mapping and canonical normalisation over the generated Unicode 6.1 tables.
#include "Strings/nreUnicode.h"
#include "Strings/nreUnicodeTables.h"

#include <vector>

using namespace nreUnicodeTables;

namespace {

// Hangul syllables are composed by arithmetic, not from the tables.
constexpr int32_t kSBase = 0xAC00;
constexpr int32_t kLBase = 0x1100;
constexpr int32_t kVBase = 0x1161;
constexpr int32_t kTBase = 0x11A7;
constexpr int32_t kLCount = 19;
constexpr int32_t kVCount = 21;
constexpr int32_t kTCount = 28;
// There are 588 syllables per leading consonant: 21 vowels times 28 trailing forms, one of which
// means no trailing part.
constexpr int32_t kNCount = kVCount * kTCount;
// That makes 11172 syllables, from U+AC00 through U+D7A3.
constexpr int32_t kSCount = kLCount * kNCount;

constexpr bool IsHangulSyllable(int32_t c)
{
    return c >= kSBase && c < kSBase + kSCount;
}

template <typename Entry>
Entry TwoLevelLookup(const uint8_t* index, const Entry* blocks, int shift, int32_t limit, int32_t c, Entry none)
{
    // Negative code points, or ones at or above the limit, get none without touching the tables.
    if (c < 0 || c >= limit)
        return none;
    const int32_t blockSize = 1 << shift;
    // The high bits choose a block number from index, and the low bits choose the entry in that
    // block. For example, with a shift of 7, c = 0x301 reads entry 1 of the block that index[6]
    // names.
    return blocks[index[c >> shift] * blockSize + (c & (blockSize - 1))];
}

using CodePoints = std::vector<int32_t>;

void Decompose(int32_t c, CodePoints& out)
{
    if (IsHangulSyllable(c)) {
        const int32_t s = c - kSBase;
        // Example: U+AC01 gives s = 1, so L is U+1100 and V is U+1161, and since s % 28 = 1, T is
        // U+11A8.
        out.push_back(kLBase + s / kNCount);
        out.push_back(kVBase + (s % kNCount) / kTCount);
        if (s % kTCount != 0)
            out.push_back(kTBase + s % kTCount);
        return;
    }
    const uint16_t entry = UnicodeDecompositionEntry(c);
    if (entry == 0) {
        out.push_back(c);
        return;
    }
    // The top two bits give the length minus one and the low bits the offset, so one entry covers
    // one to four code points.
    const int length = (entry >> kDecompositionLengthShift) + 1;
    const int offset = entry & kDecompositionOffsetMask;
    for (int i = 0; i < length; ++i)
        out.push_back(kCodePoints[kDecompositionSequences[offset + i]]);
}

// Stable sort of every run of non-starters by combining class; runs are short, so insertion sort.
void OrderCanonically(CodePoints& text)
{
    // Classes are looked up once and swapped in step with the code points.
    std::vector<int> classes(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        classes[i] = UnicodeCombiningClass(text[i]);
    for (size_t i = 1; i < text.size(); ++i) {
        if (classes[i] == 0)
            continue;
        // A class-0 code point stops the walk because 0 > k is false, so marks never cross a
        // starter. Equal classes never swap, keeping the sort stable: classes 0, 230, 220 become
        // 0, 220, 230.
        for (size_t j = i; j > 0 && classes[j - 1] > classes[j]; --j) {
            std::swap(classes[j - 1], classes[j]);
            std::swap(text[j - 1], text[j]);
        }
    }
}

// The composite of the pair, or 0 when the pair does not compose.
int32_t ComposePair(int32_t first, int32_t second)
{
    if (first >= kLBase && first < kLBase + kLCount && second >= kVBase && second < kVBase + kVCount)
        return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
    // Only an LV syllable (one whose s % 28 is 0) takes a T, and TBase itself is excluded; U+AC00
    // with U+11A8 gives U+AC01.
    if (IsHangulSyllable(first) && (first - kSBase) % kTCount == 0 && second > kTBase && second < kTBase + kTCount)
        return first + (second - kTBase);
    uint16_t pair = UnicodeCompositionRunStart(first);
    if (pair == NRE_NO_COMPOSITION_RUN)
        return 0;
    // Walks the run up to the entry flagged last; the loop depends on every run ending with that
    // flag.
    for (;; ++pair) {
        const uint16_t secondEntry = kCompositionPairSeconds[pair];
        if (kCodePoints[secondEntry & kPairIndexMask] == second)
            return kCodePoints[kCompositionPairComposites[pair]];
        if (secondEntry & kPairLastInRun)
            return 0;
    }
}

void Compose(CodePoints& text)
{
    if (text.empty())
        return;
    // starter indexes the last starter kept, lastClass is the class of the last mark kept after it
    // (-1 for none), and kept is the length of the compacted prefix. The first code point acts as
    // the starter whatever its class.
    size_t starter = 0;
    int lastClass = -1;
    size_t kept = 1;
    for (size_t i = 1; i < text.size(); ++i) {
        const int32_t c = text[i];
        const int k = UnicodeCombiningClass(c);
        const int32_t composite = ComposePair(text[starter], c);
        // A mark is blocked when a mark kept since the starter has the same or a higher class. A
        // starter composes only when it comes right after the starter.
        if (composite != 0 && lastClass < k) {
            text[starter] = composite;
            continue;
        }
        // Writing at kept, which is never above i, compacts the vector in place; code points that
        // composed away are dropped.
        text[kept++] = c;
        if (k == 0) {
            starter = kept - 1;
            lastClass = -1;
        } else {
            lastClass = k;
        }
    }
    text.resize(kept);
}

std::string Normalize(std::string_view utf8, bool* invalid, bool compose)
{
    // *invalid is cleared first because Utf8NextCodePoint only ever sets it.
    if (invalid)
        *invalid = false;
    if (utf8.empty())
        return {};
    CodePoints text;
    text.reserve(utf8.size());
    for (size_t offset = 0; offset < utf8.size();)
        Decompose(Utf8NextCodePoint(utf8, offset, invalid), text);
    // Reordering comes after decomposition and before composition, because Compose's blocking test
    // relies on marks already sorted by class.
    OrderCanonically(text);
    if (compose)
        Compose(text);
    std::string result;
    result.reserve(utf8.size());
    for (const int32_t c : text)
        Utf8EncodeCodePoint(c, result);
    return result;
}

} // namespace

int32_t UnicodeLowerCaseDelta(int32_t codePoint)
{
    const uint8_t index =
        TwoLevelLookup<uint8_t>(kLowerCaseIndex, kLowerCaseBlocks, kLowerCaseShift, kLowerCaseLimit, codePoint, 0);
    // The blocks hold indexes into the delta list rather than deltas; out-of-range code points
    // read index 0.
    return kLowerCaseDeltas[index];
}

int UnicodeCombiningClass(int32_t codePoint)
{
    return TwoLevelLookup<uint8_t>(kCombiningClassIndex, kCombiningClassBlocks, kCombiningClassShift,
                                   kCombiningClassLimit, codePoint, 0);
}

uint16_t UnicodeCompositionRunStart(int32_t codePoint)
{
    return TwoLevelLookup<uint16_t>(kCompositionIndex, kCompositionBlocks, kCompositionShift, kCompositionLimit,
                                    codePoint, NRE_NO_COMPOSITION_RUN);
}

uint16_t UnicodeDecompositionEntry(int32_t codePoint)
{
    return TwoLevelLookup<uint16_t>(kDecompositionIndex, kDecompositionBlocks, kDecompositionShift,
                                    kDecompositionLimit, codePoint, 0);
}

std::string Utf8MapCase(std::string_view utf8)
{
    std::string result;
    result.reserve(utf8.size());
    for (size_t offset = 0; offset < utf8.size();) {
        const int32_t c = Utf8NextCodePoint(utf8, offset);
        // Invalid bytes are already U+FFFD here, so they are looked up like any other code point.
        Utf8EncodeCodePoint(c + UnicodeLowerCaseDelta(c), result);
    }
    return result;
}

std::string NormalizeNFD(std::string_view utf8, bool* invalid)
{
    return Normalize(utf8, invalid, false);
}

std::string NormalizeNFC(std::string_view utf8, bool* invalid)
{
    return Normalize(utf8, invalid, true);
}
