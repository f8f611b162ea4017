/*
 * Tests the free texture-loading functions. TryLoadTexture loads one exact path, and
 * FindTextureFile picks a file for a base name among several extensions. LoadTextureFile finds and
 * decodes a file and can merge a colour picture with a separate alpha picture, reading from disk
 * or from a password pack attached to the engine. The fixture encodes small PNG and JPEG images,
 * reads single pixels back through Texture_Lock, and uses the log capture to tell reported
 * failures from silent ones.
 */
#include "Management/ResourceManagement/TextureLoading.h"

#include "core/nrePackWriter.h"
#include "support/ImageFixtures.h"
#include "support/LogCapture.h"
#include "support/PixelTextureNRE.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// The same password both writes the pack and attaches it, so the two must agree.
constexpr const char* kPackPassword = "pack words";

std::string SolidPng(int width, int height, uint32_t argb)
{
    return ImageFixtures::AsString(
        ImageFixtures::EncodeArgbPNG(width, height, std::vector<uint32_t>(width * height, argb)));
}

// 16 x 8: the left 8 x 8 block in one grey, the right one in another, so JPEG keeps both flat.
std::string TwoBlockJpeg(uint8_t left, uint8_t right)
{
    // Row-major RGB samples with three equal bytes per pixel, so each block is grey.
    ImageFixtures::Bytes samples;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            for (int channel = 0; channel < 3; ++channel)
                samples.push_back(x < 8 ? left : right);
    return ImageFixtures::AsString(ImageFixtures::EncodeJPEG(16, 8, samples));
}

std::string SolidJpeg(uint8_t r, uint8_t g, uint8_t b)
{
    ImageFixtures::Bytes samples;
    // 16 by 8 pixels of one colour, as row-major RGB triples.
    for (int i = 0; i < 16 * 8; ++i)
        samples.insert(samples.end(), {r, g, b});
    return ImageFixtures::AsString(ImageFixtures::EncodeJPEG(16, 8, samples));
}

// Each search restarts one past the last hit, so overlapping matches count: "aa" in "aaa" gives 2.
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class TextureLoading : public ::testing::Test {
protected:
    // Returns the ARGB value at x, y, or 0 when the lock fails; it unlocks only after a lock that
    // succeeded.
    uint32_t PixelAt(nreTexture texture, int x, int y)
    {
        uint32_t* pixel = nre.Texture_Lock(texture, true, x, y, 1, 1, nullptr);
        const uint32_t value = pixel ? *pixel : 0;
        if (pixel)
            nre.Texture_Unlock(texture);
        return value;
    }

    void Pack(const std::vector<std::pair<std::string, std::string>>& files)
    {
        const auto packPath = folder / "content.pak";
        {
            nrePackWriter writer(packPath, kPackPassword);
            for (const auto& [name, bytes] : files)
                ASSERT_TRUE(writer.Add(name, bytes));
        }
        ASSERT_TRUE(nre.Resource_AttachPack(packPath.wstring(), kPackPassword));
    }

    CTempFolder folder;
    CPixelTexturePlatform platform{folder.Path()};
    CPixelTextureNRE& nre = platform.Instance();
    CLogCapture log;
};

TEST_F(TextureLoading, TryLoadTextureLoadsExactlyThePathAndIsSilentAboutMissingFiles)
{
    folder.Write("pics/a.png", SolidPng(4, 2, 0xFF102030));
    folder.Write("pics/broken.png", "not a picture at all");

    const nreTexture texture = TryLoadTexture(nre, "pics/a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(nre.Texture_GetWidth(texture, true), 4);
    // PNG is lossless, so the exact colour set by the fixture comes back.
    EXPECT_EQ(PixelAt(texture, 3, 1), 0xFF102030u);

    // No extension is guessed, so a bare base name fails. A missing file also fails with nothing
    // logged, while a file that cannot be decoded logs a load error.
    EXPECT_EQ(TryLoadTexture(nre, "pics/a"), nullptr);
    EXPECT_EQ(TryLoadTexture(nre, "pics/nothing.png"), nullptr);
    EXPECT_FALSE(log.Contains("nothing.png"));

    EXPECT_EQ(TryLoadTexture(nre, "pics/broken.png"), nullptr);
    EXPECT_TRUE(log.Contains("pics/broken.png - texture load error"));
}

TEST_F(TextureLoading, FindTextureFileTakesTheLastCandidateAndReportsSeveral)
{
    struct SCase {
        std::vector<std::string> files;
        std::string expected; // empty: nothing found
        bool several;
    };
    // When more than one file matches, the one listed last wins and one report is logged; a folder
    // without the base name finds nothing.
    const std::vector<SCase> cases = {
        {{"x.png"}, "x.png", false},
        {{"x.png", "x.jpg"}, "x.jpg", true},
        {{"x.jpeg", "x.rgb.jpg"}, "x.jpeg", true},
        {{"x.tga"}, "x.tga", false},
        {{"y.png"}, "", false},
    };
    int round = 0;
    for (const SCase& c : cases) {
        // Each case gets its own folder so files from earlier cases are never candidates.
        const std::string dir = "case" + std::to_string(round++);
        for (const std::string& file : c.files)
            folder.Write(dir + "/" + file, "bytes");
        // Reports are counted before and after the call so earlier cases' reports do not count.
        const size_t reportsBefore = Count(log.Text(), "Several target file possible");
        FS::Path path;
        FS::Path extension;
        const bool found = FindTextureFile(nre, "x", dir, path, extension);
        EXPECT_EQ(found, !c.expected.empty()) << dir;
        if (found) {
            EXPECT_EQ(path.generic_string(), dir + "/" + c.expected);
            // The extension keeps its dot: for "x.jpg" the expected value is ".jpg".
            EXPECT_EQ(extension.string(), c.expected.substr(1));
        }
        EXPECT_EQ(Count(log.Text(), "Several target file possible") - reportsBefore, c.several ? 1u : 0u) << dir;
    }
}

TEST_F(TextureLoading, LoadTextureFileFindsTheCandidateOrNothingWithoutReport)
{
    folder.Write("a/pic.png", SolidPng(2, 2, 0x80FFFFFF));
    const nreTexture texture = LoadTextureFile(nre, "a/pic", "");
    ASSERT_NE(texture, nullptr);
    // Alpha 0x80 survives the load unchanged.
    EXPECT_EQ(PixelAt(texture, 0, 0), 0x80FFFFFFu);

    EXPECT_EQ(LoadTextureFile(nre, "a/other", ""), nullptr);
    EXPECT_EQ(LoadTextureFile(nre, "other", ""), nullptr);
    // Finding no candidate returns null without a load error.
    EXPECT_FALSE(log.Contains("texture load error"));
}

TEST_F(TextureLoading, FilesFoundButNotDecodedEndInTheLoadError)
{
    folder.Write("b/old.dds", "DDS ");
    EXPECT_EQ(LoadTextureFile(nre, "b/old", ""), nullptr);
    // The file is found by its extension but cannot be decoded, so the error names that file.
    EXPECT_TRUE(log.Contains("b/old.dds - texture load error"));
}

// The parameter chooses the source: false reads from disk, true from the pack.
class ColourAndAlphaPair : public TextureLoading, public ::testing::WithParamInterface<bool> {};

TEST_P(ColourAndAlphaPair, AlphaComesFromTheRedChannelOfTheAlphaPicture)
{
    const bool packed = GetParam();
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a/pic.rgb.jpg", SolidJpeg(200, 100, 50)},
        {"a/pic.alpha.jpg", TwoBlockJpeg(0, 255)},
        {"a/lone.rgb.jpg", SolidJpeg(10, 20, 30)},
    };
    if (packed)
        Pack(files);
    else
        for (const auto& [name, bytes] : files)
            folder.Write(name, bytes);

    // Both the full ".rgb.jpg" name and the bare base name find the "pic.alpha.jpg" partner.
    for (const char* request : {"a/pic.rgb.jpg", "a/pic"}) {
        const nreTexture texture = LoadTextureFile(nre, request, "");
        ASSERT_NE(texture, nullptr) << request;
        const uint32_t left = PixelAt(texture, 2, 3);
        const uint32_t right = PixelAt(texture, 13, 3);
        // Alpha is the top byte and follows the alpha picture's red channel: about 0 on the left
        // block and 255 on the right. The tolerance of 4 allows for JPEG loss.
        EXPECT_LE(left >> 24, 4u) << request;
        EXPECT_GE(right >> 24, 251u) << request;
        // The colour stays the colour picture's.
        EXPECT_NEAR(static_cast<int>((right >> 16) & 0xFF), 200, 4) << request;
        EXPECT_NEAR(static_cast<int>(right & 0xFF), 50, 4) << request;
        nre.Texture_Free(texture);
    }

    // A colour picture without a partner comes out fully opaque.
    const nreTexture lone = LoadTextureFile(nre, "a/lone.rgb.jpg", "");
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(PixelAt(lone, 5, 5) >> 24, 0xFFu);

    // An alpha picture named by the caller.
    const nreTexture named = LoadTextureFile(nre, "a/lone.rgb.jpg", "a/pic.alpha.jpg");
    ASSERT_NE(named, nullptr);
    // Pixel 1, 1 lies in the named alpha picture's black left block.
    EXPECT_LE(PixelAt(named, 1, 1) >> 24, 4u);
}

INSTANTIATE_TEST_SUITE_P(DiskAndPack, ColourAndAlphaPair, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FromAPack" : "FromDisk"; });

} // namespace
