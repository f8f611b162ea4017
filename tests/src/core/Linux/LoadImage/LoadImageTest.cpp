/*
 * Tests the PNG, JPEG and WebP decoders, DecodeImage, ImageData's move and the CMYK row
 * conversion. Fixtures encode small images in memory, each test decodes them, and every result is
 * expected as straight (not premultiplied) BGRA with 4 bytes per pixel. LogCapture hooks the
 * renderer's log observer, so tests can check the exact lines a decoder writes, or that it writes
 * none. ImageSourceScope names the file those lines mention, and ImageSetMaxSide changes a global
 * limit that its test puts back at the end.
 */
#include "core/Linux/Gfx/GfxLog.h"
#include "core/Linux/LoadImage/ImageCmyk.h"
#include "core/Linux/LoadImage/ImageLog.h"
#include "core/Linux/LoadImage/LoadImage.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ImageFixtures::Bytes;

// Leaves palette, transparency and interlacing at the spec's defaults, for the cases to set
// afterwards.
ImageFixtures::PngSpec Spec(int width, int height, int colourType, int bitDepth, Bytes samples)
{
    ImageFixtures::PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colourType = colourType;
    spec.bitDepth = bitDepth;
    spec.samples = std::move(samples);
    return spec;
}

// Copies exactly size bytes, so an image with no pixels and size 0 gives an empty vector.
Bytes PixelsOf(const ImageData& image)
{
    return Bytes(image.pixels.get(), image.pixels.get() + image.size);
}

// Collects the renderer's error lines for the life of the object.
struct LogCapture {
    std::vector<std::string> lines;
    // The observer keeps this, so the capture must stay where it was built while installed. The
    // destructor clears the observer rather than restoring an earlier one, so an inner capture
    // that ends leaves none installed.
    LogCapture()
    {
        GfxSetLogObserver([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { GfxSetLogObserver(nullptr); }
    // Matches text anywhere in any line, not just whole lines.
    bool Contains(const std::string& text) const
    {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
};

struct PngCase {
    const char* name;
    ImageFixtures::PngSpec spec;
    Bytes expected; // blue, green, red, alpha per pixel
};

std::vector<PngCase> PngCases()
{
    std::vector<PngCase> cases;
    // Red and blue swap places and alpha is kept, the pattern every case below follows.
    cases.push_back({"RGBA", Spec(1, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4}), {3, 2, 1, 4}});
    cases.push_back(
        {"RGB", Spec(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 40, 50, 60}), {3, 2, 1, 255, 60, 50, 40, 255}});
    {
        PngCase c{"RGB with transparent key", Spec(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 7, 8, 9}), {}};
        // An RGB tRNS entry holds three big-endian 16-bit samples, so the key is 7, 8, 9. Only the
        // second pixel matches it, and that pixel gets alpha 0.
        c.spec.transparency = {0, 7, 0, 8, 0, 9};
        c.expected = {3, 2, 1, 255, 9, 8, 7, 0};
        cases.push_back(c);
    }
    {
        PngCase c{"palette with tRNS", Spec(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}), {}};
        c.spec.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
        // tRNS lists alphas for palette entries 0 and 1 only, so entry 2 stays opaque at 255.
        c.spec.transparency = {0, 128};
        c.expected = {30, 20, 10, 0, 60, 50, 40, 128, 90, 80, 70, 255};
        cases.push_back(c);
    }
    {
        // Two-bit indices pack from the high bit: 0x40 holds index 1 and then index 0. Entry 1 is
        // (40, 50, 60), which comes out as 60, 50, 40.
        PngCase c{"palette without tRNS, 2 bits", Spec(2, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x40}), {}};
        c.spec.palette = {10, 20, 30, 40, 50, 60};
        c.expected = {60, 50, 40, 255, 30, 20, 10, 255};
        cases.push_back(c);
    }
    // Each 16-bit sample is big-endian and the decoder keeps its first byte. So red is 0x12, green
    // 0x56, blue 0x9A and alpha 0xDE.
    cases.push_back({"16-bit RGBA keeps the high bytes",
                     Spec(1, 1, PNG_COLOR_TYPE_RGBA, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}),
                     {0x9A, 0x56, 0x12, 0xDE}});
    cases.push_back(
        {"16-bit RGB", Spec(1, 1, PNG_COLOR_TYPE_RGB, 16, {0xAA, 0, 0xBB, 0, 0xCC, 0}), {0xCC, 0xBB, 0xAA, 255}});
    cases.push_back({"grey", Spec(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 200}), {7, 7, 7, 255, 200, 200, 200, 255}});
    // With 1-bit grey, the high bit 1 is white and the next bit 0 is black.
    cases.push_back(
        {"grey 1 bit", Spec(2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x80}), {255, 255, 255, 255, 0, 0, 0, 255}});
    cases.push_back({"grey with alpha", Spec(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {9, 99}), {9, 9, 9, 99}});
    {
        PngCase c{"grey with transparent key", Spec(2, 1, PNG_COLOR_TYPE_GRAY, 8, {5, 6}), {}};
        // The grey key is the 16-bit value 6, so only the second pixel turns transparent.
        c.spec.transparency = {0, 6};
        c.expected = {5, 5, 5, 255, 6, 6, 6, 0};
        cases.push_back(c);
    }
    {
        // A 3 x 3 interlaced picture puts pixels in several passes; the output must still be row
        // order with red i, green 2i, blue 3i.
        PngCase c{"interlaced", Spec(3, 3, PNG_COLOR_TYPE_RGB, 8, {}), {}};
        for (int i = 0; i < 9; ++i) {
            c.spec.samples.insert(c.spec.samples.end(), {uint8_t(i), uint8_t(i * 2), uint8_t(i * 3)});
            c.expected.insert(c.expected.end(), {uint8_t(i * 3), uint8_t(i * 2), uint8_t(i), 255});
        }
        c.spec.interlaced = true;
        cases.push_back(c);
    }
    return cases;
}

TEST(DecodePNG, EveryLayoutEndsAsStraightBGRA)
{
    for (const PngCase& c : PngCases()) {
        SCOPED_TRACE(c.name);
        const Bytes file = ImageFixtures::EncodePNG(c.spec);
        const ImageData image = DecodePNG(file.data(), file.size());
        ASSERT_TRUE(image.IsUsable());
        EXPECT_EQ(image.width, c.spec.width);
        EXPECT_EQ(image.height, c.spec.height);
        EXPECT_EQ(image.size, uint32_t(c.spec.width * c.spec.height * 4));
        EXPECT_EQ(PixelsOf(image), c.expected);
    }
}

TEST(DecodePNG, ShortFileLogsNotAllDataAndGivesNothing)
{
    // 768 bytes of one grey value, so the compressed file has a header, some data and an end to
    // cut into.
    ImageFixtures::PngSpec spec = Spec(16, 16, PNG_COLOR_TYPE_RGB, 8, Bytes(16 * 16 * 3, 77));
    Bytes file = ImageFixtures::EncodePNG(spec);
    // The first cut keeps only the 8-byte signature, and the next two end inside the header area.
    // file.size() - 13 drops the 12-byte IEND chunk and one byte before it.
    for (size_t keep : {size_t(8), size_t(20), size_t(40), file.size() - 13}) {
        SCOPED_TRACE(keep);
        LogCapture log;
        const ImageData image = DecodePNG(file.data(), keep);
        EXPECT_FALSE(image.IsUsable());
        EXPECT_TRUE(log.Contains("Not all data has been read."));
    }
}

TEST(DecodePNG, DamagedDataGivesNothing)
{
    ImageFixtures::PngSpec spec = Spec(8, 8, PNG_COLOR_TYPE_RGBA, 8, Bytes(8 * 8 * 4, 1));
    Bytes file = ImageFixtures::EncodePNG(spec);
    // Byte 40 onward up to the final 12 bytes is scrambled. The signature, the header chunk and
    // IEND stay whole, so the damage lands in the picture data.
    for (size_t i = 40; i < file.size() - 12; ++i)
        file[i] ^= 0x5A;
    LogCapture log;
    EXPECT_FALSE(DecodePNG(file.data(), file.size()).IsUsable());
    EXPECT_FALSE(log.lines.empty());
}

TEST(DecodeJPEG, FlatBlockDecodesToItsColourWithinTolerance)
{
    struct Case {
        const char* name;
        int components;
        Bytes sample;   // one pixel, repeated over the block
        Bytes expected; // blue, green, red, alpha
    };
    const Case cases[] = {
        {"RGB", 3, {10, 20, 30}, {30, 20, 10, 255}},
        {"RGB bright", 3, {200, 100, 50}, {50, 100, 200, 255}},
        {"grey", 1, {90}, {90, 90, 90, 255}},
        {"CMYK (Adobe inverted)", 4, {255, 0, 255, 255}, {255, 0, 255, 255}},
        {"CMYK half black", 4, {255, 255, 255, 128}, {128, 128, 128, 255}},
    };
    constexpr int Side = 16;
    // JPEG is lossy, so each channel may miss by up to 3 levels.
    constexpr int Tolerance = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes samples;
        for (int i = 0; i < Side * Side; ++i)
            samples.insert(samples.end(), c.sample.begin(), c.sample.end());
        const Bytes file = ImageFixtures::EncodeJPEG(Side, Side, samples, c.components);
        const ImageData image = DecodeJPEG(file.data(), file.size());
        ASSERT_TRUE(image.IsUsable());
        ASSERT_EQ(image.width, Side);
        ASSERT_EQ(image.height, Side);
        ASSERT_EQ(image.size, uint32_t(Side * Side * 4));
        for (int p = 0; p < Side * Side; ++p)
            for (int k = 0; k < 4; ++k)
                ASSERT_NEAR(image.pixels[p * 4 + k], c.expected[k], Tolerance) << "pixel " << p;
    }
}

TEST(DecodeJPEG, TruncatedFileStillGivesAnImageOfItsSize)
{
    Bytes samples(64 * 64 * 3);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>(i * 7);
    const Bytes file = ImageFixtures::EncodeJPEG(64, 64, samples);
    LogCapture log;
    // Only three quarters of the file is passed. libjpeg warns, and the decoder still hands back a
    // picture of the full 64 x 64 size.
    const ImageData image = DecodeJPEG(file.data(), file.size() * 3 / 4);
    ASSERT_TRUE(image.IsUsable());
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.size, 64u * 64 * 4);
    EXPECT_TRUE(log.Contains("Premature end of JPEG file"));
}

TEST(DecodeJPEG, GarbageAfterTheSignatureGivesNothing)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"signature only", {0xFF, 0xD8, 0xFF}},
        {"signature and noise", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 1, 2, 3}},
    };
    const Bytes whole = ImageFixtures::EncodeJPEG(4, 4, Bytes(48, 1));
    // The first 30 bytes of a real 4 x 4 JPEG, a valid start that ends inside its header.
    const Case headerCut = {"header cut", Bytes(whole.begin(), whole.begin() + 30)};
    for (const Case& c : {cases[0], cases[1], headerCut}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(DecodeJPEG(c.bytes.data(), c.bytes.size()).IsUsable());
    }
}

TEST(DecodeWebP, LosslessGivesTheExactBytes)
{
    // The third pixel is fully transparent and the first has alpha 4. Both keep their colours as
    // given, showing the output is not premultiplied by alpha.
    const Bytes rgba = {1, 2, 3, 4, 250, 128, 0, 255, 0, 0, 0, 0, 9, 8, 7, 200};
    const Bytes file = ImageFixtures::EncodeWebPLossless(2, 2, rgba);
    const ImageData image = DecodeWebP(file.data(), file.size());
    ASSERT_TRUE(image.IsUsable());
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    const Bytes expected = {3, 2, 1, 4, 0, 128, 250, 255, 0, 0, 0, 0, 7, 8, 9, 200};
    EXPECT_EQ(PixelsOf(image), expected);
}

TEST(DecodeWebP, DamagedDataGivesNothingSoTheNextDecoderIsTried)
{
    const Bytes rgba(8 * 8 * 4, 33);
    Bytes file = ImageFixtures::EncodeWebPLossless(8, 8, rgba);
    // Overwriting from byte 30 keeps the RIFF header readable, so the WebP decoder takes the file
    // and then fails on its data.
    for (size_t i = 30; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i * 37);
    // Failing quietly with an unusable image, rather than throwing, lets DecodeImage go on to the
    // next decoder.
    EXPECT_FALSE(DecodeWebP(file.data(), file.size()).IsUsable());
}

TEST(Decoders, ForeignOrShortBytesAreNotTakenAndLogNothing)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Each input is one byte short of a format's signature or matches none: RIFF without the final
    // letter of WEBP, two of the three JPEG bytes, seven of the eight PNG bytes.
    const Case cases[] = {
        {"empty", {}},
        {"eleven bytes of RIFF", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B'}},
        {"two JPEG bytes", {0xFF, 0xD8}},
        {"seven PNG bytes", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(DecodeWebP(c.bytes.data(), c.bytes.size()).IsUsable());
        EXPECT_FALSE(DecodeJPEG(c.bytes.data(), c.bytes.size()).IsUsable());
        EXPECT_FALSE(DecodePNG(c.bytes.data(), c.bytes.size()).IsUsable());
        EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size()).IsUsable());
        // A decoder that does not recognise its format must stay silent, since DecodeImage asks
        // every decoder in turn.
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST(Decoders, ImagesOverTheSideLimitAreRefusedWithALine)
{
    // The limit is global. The test uses only EXPECT checks, so the reset at the end always runs.
    ImageSetMaxSide(8);
    // Each file breaks the limit a different way: the PNG on width, the JPEG (1 wide, 9 high) on
    // height, the WebP on both.
    const Bytes png = ImageFixtures::EncodePNG(Spec(9, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes(9, 0)));
    const Bytes jpeg = ImageFixtures::EncodeJPEG(1, 9, Bytes(27, 0));
    const Bytes webp = ImageFixtures::EncodeWebPLossless(9, 9, Bytes(9 * 9 * 4, 0));
    const Bytes fits = ImageFixtures::EncodePNG(Spec(8, 8, PNG_COLOR_TYPE_GRAY, 8, Bytes(64, 0)));
    LogCapture log;
    EXPECT_FALSE(DecodePNG(png.data(), png.size()).IsUsable());
    EXPECT_FALSE(DecodeJPEG(jpeg.data(), jpeg.size()).IsUsable());
    EXPECT_FALSE(DecodeWebP(webp.data(), webp.size()).IsUsable());
    EXPECT_TRUE(DecodePNG(fits.data(), fits.size()).IsUsable());
    // Exactly one line for each refused file and none for the 8 x 8 one that fits.
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(log.Contains("limit"));
    ImageSetMaxSide(ImageMaxSideCeiling);
}

TEST(Decoders, DecodeImageTriesWebPThenJPEGThenPNG)
{
    const Bytes png = ImageFixtures::EncodePNG(Spec(1, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4}));
    const Bytes webp = ImageFixtures::EncodeWebPLossless(1, 1, {5, 6, 7, 8});
    // Each file comes back with its own pixels in BGRA, so DecodeImage picked the decoder that
    // matches it.
    EXPECT_EQ(PixelsOf(DecodeImage(png.data(), png.size())), (Bytes{3, 2, 1, 4}));
    EXPECT_EQ(PixelsOf(DecodeImage(webp.data(), webp.size())), (Bytes{7, 6, 5, 8}));
}

TEST(ImageData, MovingTakesTheBufferAndSelfMoveIsACheckFailure)
{
    ImageData a;
    // Four bytes make one BGRA pixel, which together with a width and height of 1 makes the image
    // usable.
    a.pixels.reset(static_cast<uint8_t*>(std::malloc(4)));
    a.size = 4;
    a.width = a.height = 1;
    ImageData b;
    b = std::move(a);
    EXPECT_FALSE(a.pixels);
    EXPECT_TRUE(b.IsUsable());
    LogCapture log;
    ImageData& alias = b;
    b = std::move(alias);
    EXPECT_TRUE(b.IsUsable());
    // The self-move check logs through the same observer instead of ending the test, and b keeps
    // its buffer.
    EXPECT_TRUE(log.Contains("Assertion failed: (this != &other) "));
}

// Signature and header of a valid 1 x 1 picture, then one chunk that claims almost 2 GiB and
// holds 16 bytes: 57 bytes in all. The engine reads none of these chunks, so libpng skips them
// as it reads instead of allocating their declared size, and the file fails at its end.
TEST(DecodePNG, AHugeAncillaryChunkIsSkippedNotAllocated)
{
    const Bytes valid = ImageFixtures::EncodePNG(Spec(1, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4}));
    // 8 bytes of signature, then IHDR's 4-byte length, 4-byte type, 13 data bytes and 4-byte CRC:
    // 33.
    constexpr size_t HeaderEnd = 8 + 4 + 4 + 13 + 4;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (const char* type : {"tEXt", "zTXt", "iTXt", "pCAL", "sCAL", "sPLT", "eXIf", "iCCP"}) {
        SCOPED_TRACE(type);
        Bytes file(valid.begin(), valid.begin() + HeaderEnd);
        const Bytes length = {0x7F, 0xFF, 0xFF, 0xF0};
        file.insert(file.end(), length.begin(), length.end());
        file.insert(file.end(), type, type + 4);
        // 33 bytes of header, 8 of the forged chunk's length and type, and 16 bytes of filler make
        // 57.
        file.resize(57, 'x');
        LogCapture log;
        EXPECT_FALSE(DecodePNG(file.data(), file.size()).IsUsable());
        EXPECT_TRUE(log.Contains("Not all data has been read."));
        EXPECT_FALSE(log.Contains("out of memory"));
        EXPECT_FALSE(log.Contains("insufficient memory"));
        EXPECT_FALSE(log.Contains("too large"));
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // On Linux ru_maxrss is in KiB, so peak memory must grow by less than 64 MiB over all eight
    // chunk types.
    constexpr long MaxGrowthKiB = 64 * 1024;
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, MaxGrowthKiB);
}

// A damaged header that promises 16384 x 16384 pixels from a few hundred bytes is refused
// before any pixel memory is taken, with the rule that refused it.
TEST(DecodeJPEG, APictureFarLargerThanItsFileCouldHoldIsRefusedBeforeDecoding)
{
    Bytes file = ImageFixtures::EncodeJPEG(8, 8, Bytes(8 * 8 * 3, 120));
    // Byte 0 holds the start-of-image marker, so 0 can stand for "not found". The search stops at
    // the first FF C0 frame header.
    size_t frame = 0;
    for (size_t i = 0; i + 8 < file.size() && frame == 0; ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0)
            frame = i;
    ASSERT_NE(frame, 0u);
    for (size_t at : {frame + 5, frame + 7}) { // height, then width, big-endian
        // 0x4000 is 16384, written into both the height and the width.
        file[at] = 0x40;
        file[at + 1] = 0x00;
    }
    // The file is cut to at most 700 bytes, so the claimed picture is far too large for its size.
    file.resize(std::min<size_t>(file.size(), 700));
    LogCapture log;
    // Log lines name this path for as long as the scope lives, instead of the default "image in
    // memory".
    const ImageSourceScope source("scenes/forged.jpg");
    EXPECT_FALSE(DecodeJPEG(file.data(), file.size()).IsUsable());
    EXPECT_TRUE(log.Contains("JPEG: scenes/forged.jpg: refused before decoding: 16384 x 16384 pixels"))
        << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_TRUE(log.Contains("pixels per byte"));
}

// Headers that declare pictures their files cannot hold are refused before the picture's memory
// is taken; the flattest real pictures, which come closest to the bounds, still decode.
TEST(Decoders, APictureFarLargerThanItsFileCouldHoldIsRefusedBeforeDecoding)
{
    struct Case {
        const char* name;
        Bytes file;
        ImageData (*decode)(const uint8_t*, size_t);
        std::string refusal;
    };
    const Case cases[] = {
        {"lossy WebP", ImageFixtures::ForgedWebP(16383, 16383), DecodeWebP,
         "WebP: scenes/forged: refused before decoding: 16383 x 16383 pixels from a file of 34 bytes"},
        {"PNG", ImageFixtures::ForgedPNG(16384, 16384), DecodePNG,
         "PNG: scenes/forged: refused before decoding: 16384 x 16384 pixels need"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const ImageSourceScope source("scenes/forged");
        EXPECT_FALSE(c.decode(c.file.data(), c.file.size()).IsUsable());
        ASSERT_EQ(log.lines.size(), 1u);
        // rfind with position 0 tests that the line starts with the refusal text.
        EXPECT_EQ(log.lines[0].rfind(c.refusal, 0), 0u) << log.lines[0];
        EXPECT_NE(log.lines[0].find("(the file is damaged or forged)"), std::string::npos) << log.lines[0];
    }
    // The WebP line quotes 34 bytes, and this confirms the forged file really is that size.
    EXPECT_EQ(ImageFixtures::ForgedWebP(16383, 16383).size(), 34u);
}

TEST(Decoders, TheFlattestPicturesStillFitTheirFiles)
{
    constexpr int Side = 2048;
    // An all-black 2048 x 2048 picture compresses about as far as these formats allow, which puts
    // it closest to the size rule.
    const Bytes black(static_cast<size_t>(Side) * Side * 4, 0);
    const Bytes lossy = ImageFixtures::EncodeWebPLossy(Side, Side, black, 0);
    const Bytes lossless = ImageFixtures::EncodeWebPLossless(Side, Side, black);
    const Bytes bilevel = ImageFixtures::EncodePNG(
        Spec(Side * 2, Side * 2, PNG_COLOR_TYPE_GRAY, 1, Bytes(static_cast<size_t>(Side) * Side / 2, 0)));
    struct Case {
        const char* name;
        const Bytes& file;
        ImageData (*decode)(const uint8_t*, size_t);
        int side;
    };
    for (const Case& c :
         {Case{"lossy WebP", lossy, DecodeWebP, Side}, Case{"lossless WebP", lossless, DecodeWebP, Side},
          Case{"1-bit PNG", bilevel, DecodePNG, Side * 2}}) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.file.size()) + " bytes");
        LogCapture log;
        const ImageData image = c.decode(c.file.data(), c.file.size());
        EXPECT_TRUE(image.IsUsable()) << (log.lines.empty() ? "" : log.lines[0]);
        EXPECT_EQ(image.width, c.side);
    }
}

TEST(DecodeWebP, EveryRefusalNamesTheFileAndTheReason)
{
    const Bytes whole = ImageFixtures::EncodeWebPLossless(8, 8, Bytes(8 * 8 * 4, 33));
    Bytes damagedData = whole;
    for (size_t i = 30; i < damagedData.size(); ++i)
        damagedData[i] = static_cast<uint8_t>(i * 37);
    Bytes damagedHeader = whole;
    // Bytes 12 to 23 are scrambled, damaging the header right after the RIFF and WEBP words.
    for (size_t i = 12; i < damagedHeader.size() && i < 24; ++i)
        damagedHeader[i] = 0xEE;
    const Bytes cut(whole.begin(), whole.begin() + 16);
    struct Case {
        const char* name;
        const Bytes& bytes;
    };
    for (const Case& c : {Case{"damaged data", damagedData}, Case{"damaged header", damagedHeader},
                          Case{"cut after the header", cut}}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const ImageSourceScope source("ui/button.webp");
        EXPECT_FALSE(DecodeWebP(c.bytes.data(), c.bytes.size()).IsUsable());
        ASSERT_EQ(log.lines.size(), 1u);
        // Each failure gives one line that names the file and starts with "can't", followed by the
        // decoder's status.
        EXPECT_EQ(log.lines[0].rfind("WebP: ui/button.webp: can't ", 0), 0u) << log.lines[0];
        EXPECT_NE(log.lines[0].find("(status "), std::string::npos) << log.lines[0];
    }
    // No source scope is open here, so the line names the picture as "image in memory".
    LogCapture log;
    EXPECT_FALSE(DecodeWebP(cut.data(), cut.size()).IsUsable());
    EXPECT_TRUE(log.Contains("WebP: image in memory: "));
}

TEST(ImageCmyk, ChannelsAreRoundedToTheNearestLevel)
{
    struct Case {
        const char* name;
        Bytes cmyk;
        bool inverted;
        Bytes bgra;
    };
    const Case cases[] = {
        {"inverted, 200 x 200 / 255 = 156.9", {200, 100, 1, 200}, true, {1, 78, 157, 255}},
        {"plain inks", {55, 155, 254, 55}, false, {1, 78, 157, 255}},
        {"full and none", {255, 0, 255, 255}, true, {255, 0, 255, 255}},
        {"half black", {255, 255, 255, 128}, true, {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        Bytes out(4, 0);
        // Converts one pixel, with the last argument choosing whether the inks are stored
        // inverted.
        ImageCmykRowToBgra(c.cmyk.data(), out.data(), 1, c.inverted);
        EXPECT_EQ(out, c.bgra) << c.name;
    }
}

} // namespace
