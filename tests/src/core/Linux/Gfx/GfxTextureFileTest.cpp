/*
 * Tests GfxLoadTextureFile on files written into a temporary folder. A valid PNG gives a texture
 * of the encoded size. A missing file or a non-image returns null and reports through the Gfx log
 * observer, which each test captures and then clears. The fixture roots a headless NRE at that
 * folder beside a texture table with its own recursive mutex.
 */
#include "core/Linux/Gfx/GfxLog.h"
#include "core/Linux/Gfx/GfxTextureFile.h"
#include "core/Linux/Gfx/GfxTextures.h"
#include "support/HeadlessNRE.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace {

using namespace ZAV::Test;

struct GfxTextureFileTest : ::testing::Test {
    CTempFolder folder;
    CHeadlessNRE nre{folder.Path().wstring() + L"/"};
    std::recursive_mutex lock;
    // Declared after lock, so the table gets a mutex already constructed.
    GfxTextures textures{lock};
};

TEST_F(GfxTextureFileTest, ReadsTheFileAndDecodesIt)
{
    ImageFixtures::PngSpec spec;
    spec.width = 2;
    spec.height = 3;
    spec.colourType = PNG_COLOR_TYPE_RGB;
    // RGB has three samples per pixel: 2 * 3 pixels need 18.
    spec.samples.assign(2 * 3 * 3, 50);
    const auto png = ImageFixtures::EncodePNG(spec);
    const auto path = folder.Write("art/a.png", std::string(png.begin(), png.end()));
    nreTexture tex = GfxLoadTextureFile(nre, textures, path.wstring(), false);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(textures.GetWidth(tex, true), 2);
    EXPECT_EQ(textures.GetHeight(tex, true), 3);
}

TEST_F(GfxTextureFileTest, MissingFileIsAnErrorLineAndNullInsteadOfAnException)
{
    std::vector<std::string> lines;
    GfxSetLogObserver([&](std::string_view line) { lines.emplace_back(line); });
    nreTexture tex = nullptr;
    EXPECT_NO_THROW(tex = GfxLoadTextureFile(nre, textures, (folder / "missing.png").wstring(), false));
    GfxSetLogObserver(nullptr);
    EXPECT_EQ(tex, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    // The line names the file and follows it with " - " and a reason.
    EXPECT_NE(lines[0].find("missing.png - "), std::string::npos);
}

TEST_F(GfxTextureFileTest, FileThatIsNoImageIsUnsupported)
{
    const auto path = folder.Write("notes.txt", "plain words, not pixels");
    std::vector<std::string> lines;
    GfxSetLogObserver([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(GfxLoadTextureFile(nre, textures, path.wstring(), false), nullptr);
    GfxSetLogObserver(nullptr);
    // Exactly two lines, in order: the decoder's reason naming the path, then the general
    // unsupported-format line.
    const std::vector<std::string> expected = {"Image: " + path.string() + ": no decoder recognises its signature",
                                               "Unsupportable image format"};
    EXPECT_EQ(lines, expected);
}

} // namespace
