// Text through the built-in console font on the CPU side: glyphs laid out and handed to the
// platform per second for a plain line and for a justified paragraph in a rectangle, and lines
// per second out of line splitting with the East Asian rules. The platform instance has no
// drawing device, so the GL side is not measured (RendererBench covers it).
#include "core/Linux/NRE_Impl.h"
#include "core/NRE.h"
#include "core/NRE_Instance.h"
#include "helpers/BMFont.h"
#include "helpers/BuiltinFont/ConsoleFont.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace ZAV;

constexpr const char* kLine = "The quick brown fox jumps over the lazy dog. 0123456789 ([{<>}]) +-*/=%&$#@!?";
constexpr float kRectWidth = 400.0f;
constexpr float kRectHeight = 1000.0f;
constexpr int kParagraphRepeats = 8;
// Ideographs, kana and punctuation: U+4E00 U+4E8C U+3002 U+300C U+4E09 U+300D U+3041 U+3001.
constexpr const char* kCjkPhrase = "\xE4\xB8\x80\xE4\xBA\x8C\xE3\x80\x82\xE3\x80\x8C\xE4\xB8\x89\xE3\x80\x8D"
                                   "\xE3\x81\x81\xE3\x80\x81 ";

class CBenchFont {
public:
    CBenchFont()
    {
        previous_ = NRE_Impl::InstallFactory(nullptr);
        nre_ = NRE_Create();
        font_ = std::make_unique<CBMFont>(std::string(ConsoleFontDescriptor()), std::vector<nreTexture>{nullptr});
    }
    ~CBenchFont()
    {
        font_.reset();
        nre_->System_Release();
        NRE_Impl::InstallFactory(previous_);
    }
    CBMFont& Font() { return *font_; }

private:
    NRE_Impl::RendererFactory previous_;
    NRE* nre_;
    std::unique_ptr<CBMFont> font_;
};

std::string Repeat(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

void RenderLine(benchmark::State& state)
{
    CBenchFont bench;
    const std::string line = kLine;
    for (auto _ : state)
        bench.Font().Render(0, 0, ALIGN_LEFT, line);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(RenderLine);

void RenderJustifiedParagraph(benchmark::State& state)
{
    CBenchFont bench;
    const std::string paragraph = Repeat(std::string(kLine) + " ", kParagraphRepeats);
    for (auto _ : state)
        bench.Font().RenderInRect(0, 0, kRectWidth, kRectHeight, ALIGN_JUSTIFY, paragraph);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paragraph.size()));
}
BENCHMARK(RenderJustifiedParagraph);

void SplitMixedTextToLines(benchmark::State& state)
{
    CBenchFont bench;
    const std::string text = Repeat(std::string(kLine) + " " + kCjkPhrase, kParagraphRepeats);
    size_t lines = 0;
    for (auto _ : state)
        lines += bench.Font().SplitTextToLines(text, kRectWidth).size();
    state.SetItemsProcessed(static_cast<int64_t>(lines));
}
BENCHMARK(SplitMixedTextToLines);

} // namespace
