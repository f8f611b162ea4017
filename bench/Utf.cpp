// UTF-8 <-> UTF-16 conversion speed of the engine's own converters next to ICU's on the same valid
// text: a few megabytes of mostly-Latin game text with other scripts mixed in, and of CJK text.
#include "Strings/nreUnicode.h"

#include <benchmark/benchmark.h>

#if __has_include(<unicode/ustring.h>)
#include <unicode/ustring.h>
// Defined only when ICU's header is found; it gates the ICU benchmarks below, so the file still
// builds without ICU.
#define ZAV_BENCH_HAVE_ICU 1
#endif

#include <string>
#include <vector>

namespace {

// 4 << 20 is 4 MiB. MakeText stops after the first piece that reaches it, so a corpus runs a
// little past this size.
constexpr size_t kTextBytes = 4 << 20;

// The values are both the benchmarks' Arg and the index into the arrays in Text and Text16, so
// their order must match those arrays.
enum ECorpus { kMixed = 0, kCjk = 1 };

std::string MakeText(ECorpus corpus)
{
    const std::vector<std::string> mixed = {
        "The lighthouse keeper's journal lies open on the desk. ",
        "Find the brass key hidden behind the portrait. ",
        "Caf\xC3\xA9 M\xC3\xBCller, Stra\xC3\x9F"
        "e 12 \xE2\x80\x94 \xC2\xAB"
        "Ferm\xC3\xA9\xC2\xBB. ",
        "\xD0\x9C\xD0\xB0\xD1\x8F\xD0\xBA \xD1\x81\xD1\x82\xD0\xBE\xD0\xB8\xD1\x82 \xD0\xBD\xD0\xB0 \xD1\x81\xD0\xBA\xD0\xB0\xD0\xBB\xD0\xB5. ",
        "Collect 12 gears, 3 lenses and the captain's compass. ",
        "\xE7\x81\xAF\xE5\xA1\x94\xE7\x9A\x84\xE9\x92\xA5\xE5\x8C\x99 ",
        "Score: 1,250 \xE2\x98\x85\xE2\x98\x85\xE2\x98\x85 \xF0\x9F\x8F\x86\n",
    };
    const std::vector<std::string> cjk = {
        "\xE7\x81\xAF\xE5\xA1\x94\xE5\xAE\x88\xE6\x8A\xA4\xE8\x80\x85\xE7\x9A\x84\xE6\x97\xA5\xE8\xAE\xB0\xE6\x94\xBE\xE5\x9C\xA8\xE6\xA1\x8C\xE4\xB8\x8A\xE3\x80\x82",
        "\xE6\x89\xBE\xE5\x88\xB0\xE8\x82\x96\xE5\x83\x8F\xE5\x90\x8E\xE9\x9D\xA2\xE7\x9A\x84\xE9\x92\xA5\xE5\x8C\x99\xEF\xBC\x81",
        "\xE3\x83\xA9\xE3\x82\xA4\xE3\x83\x88\xE3\x83\x8F\xE3\x82\xA6\xE3\x82\xB9\xE3\x81\xAE\xE9\x8D\xB5 ",
    };
    // Pieces are picked in order (i * 7 + i / 3) % size. With the 7 mixed pieces, i * 7 is a
    // multiple of 7, so the index is (i / 3) % 7: i = 0..2 take piece 0, and i = 3..5 take piece
    // 1.
    const std::vector<std::string>& pieces = corpus == kMixed ? mixed : cjk;
    std::string text;
    // The extra 256 bytes cover the last piece's overshoot past kTextBytes, so building the text
    // never reallocates.
    text.reserve(kTextBytes + 256);
    for (size_t i = 0; text.size() < kTextBytes; ++i)
        text += pieces[(i * 7 + i / 3) % pieces.size()];
    return text;
}

const std::string& Text(ECorpus corpus)
{
    // Both corpora are built once, on the first call. Each benchmark calls this before its timed
    // loop, so building them is never timed.
    static const std::string texts[] = {MakeText(kMixed), MakeText(kCjk)};
    return texts[corpus];
}

const std::u16string& Text16(ECorpus corpus)
{
    // The UTF-16 corpora come from the engine's own converter. Engine and ICU runs in the UTF-16
    // to UTF-8 direction therefore start from the same input.
    static const std::u16string texts[] = {Utf8ToUtf16(Text(kMixed)), Utf8ToUtf16(Text(kCjk))};
    return texts[corpus];
}

void Utf8ToUtf16Engine(benchmark::State& state)
{
    const std::string& text = Text(static_cast<ECorpus>(state.range(0)));
    for (auto _ : state) {
        std::u16string out = Utf8ToUtf16(text);
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput is counted in bytes of UTF-8 input.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Utf16ToUtf8Engine(benchmark::State& state)
{
    const std::u16string& text = Text16(static_cast<ECorpus>(state.range(0)));
    for (auto _ : state) {
        std::string out = Utf16ToUtf8(text);
        benchmark::DoNotOptimize(out.data());
    }
    // The UTF-16 to UTF-8 runs are also counted in UTF-8 bytes, which is the size of their output.
    // Rates in both directions can then be compared directly.
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * Text(static_cast<ECorpus>(state.range(0))).size()));
}

BENCHMARK(Utf8ToUtf16Engine)->Arg(kMixed)->Arg(kCjk)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf16ToUtf8Engine)->Arg(kMixed)->Arg(kCjk)->Unit(benchmark::kMillisecond);

#ifdef ZAV_BENCH_HAVE_ICU

// ICU writes into a buffer the caller sizes; like the engine's converter, each run allocates its
// result string at the largest size the input can need and trims it afterwards.
void Utf8ToUtf16Icu(benchmark::State& state)
{
    const std::string& text = Text(static_cast<ECorpus>(state.range(0)));
    for (auto _ : state) {
        // One UTF-16 unit per UTF-8 byte is the most the input can need: a 4-byte sequence gives
        // only 2 units.
        std::u16string out(text.size(), u'\0');
        int32_t length = 0;
        UErrorCode error = U_ZERO_ERROR;
        u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                      static_cast<int32_t>(text.size()), &error);
        // Trims the result to the length that ICU reports it wrote.
        out.resize(static_cast<size_t>(length));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Utf16ToUtf8Icu(benchmark::State& state)
{
    const std::u16string& text = Text16(static_cast<ECorpus>(state.range(0)));
    for (auto _ : state) {
        // Three UTF-8 bytes per UTF-16 unit is the most the input can need: a BMP unit gives at
        // most 3 bytes, and a surrogate pair gives 4 bytes from 2 units.
        std::string out(text.size() * 3, '\0');
        int32_t length = 0;
        UErrorCode error = U_ZERO_ERROR;
        u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                    static_cast<int32_t>(text.size()), &error);
        out.resize(static_cast<size_t>(length));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * Text(static_cast<ECorpus>(state.range(0))).size()));
}

BENCHMARK(Utf8ToUtf16Icu)->Arg(kMixed)->Arg(kCjk)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf16ToUtf8Icu)->Arg(kMixed)->Arg(kCjk)->Unit(benchmark::kMillisecond);

#endif

} // namespace
