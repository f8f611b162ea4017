/*
 * Exercises CAnimation and the animation factory over a pixel-texture platform that counts texture
 * loads and can hold them. The fixture writes a plain 200 × 100 PNG. Its resource manager has the
 * loader thread off unless a test remakes it with Make(true); with the thread off, queued pictures
 * load only on RunLoaderPass or when used. Tests check sizes, hot spots and texture rectangles
 * before and after a texture arrives. They also check the queue count as pictures are made, used,
 * copied and deleted, along with scrolling, duration and colour text.
 */
#include "Engine/Animation/Animation.h"
#include "Engine/Animation/AnimationFactory.h"

#include "Management/ResourceManagement/ResourceManager.h"
#include "support/ImageFixtures.h"
#include "support/LogCapture.h"
#include "support/PixelTextureNRE.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// An opaque white PNG of the given size, as file bytes, so only its size matters to the tests.
std::string SolidPng(int width, int height)
{
    return ImageFixtures::AsString(
        ImageFixtures::EncodeArgbPNG(width, height, std::vector<uint32_t>(width * height, 0xFFFFFFFF)));
}

struct SRectValues {
    float x, y, width, height;
    bool operator==(const SRectValues&) const = default;
};

// Reads a sprite's texture rectangle into one comparable value; the operator<< below lets gtest
// print it on a mismatch.
SRectValues RectOf(nreSprite& sprite)
{
    SRectValues rect{};
    sprite.GetTextureRect(rect.x, rect.y, rect.width, rect.height);
    return rect;
}

std::ostream& operator<<(std::ostream& out, const SRectValues& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() { folder.Write("pics/wide.png", SolidPng(200, 100)); }

    std::unique_ptr<CResourceManager> Make(bool startLoader)
    {
        SResourceManagerHooks hooks;
        // No free-memory figure is reported to the manager.
        hooks.availableMemoryMiB = [] { return std::optional<float>(); };
        hooks.startLoader = startLoader;
        return std::make_unique<CResourceManager>(nre, hooks);
    }

    template <typename Condition>
    static bool WaitFor(Condition condition)
    {
        // Polls every 5 ms for up to 2000 tries, about 10 s. The final check is returned, so a
        // condition that turned true during the last sleep still passes.
        for (int wait = 0; wait < 2000 && !condition(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return condition();
    }

    CTempFolder folder;
    CPixelTexturePlatform platform{folder.Path()};
    CPixelTextureNRE& nre = platform.Instance();
    CLogCapture log;
    std::unique_ptr<CResourceManager> resources = Make(false);
};

TEST_F(AnimationTest, AWholePictureIsOneStillFrameWithItsHotSpotAtTheCentre)
{
    std::unique_ptr<CAnimation> picture(CreateAnimationByPath(*resources, "pics/wide.png"));
    EXPECT_EQ(RectOf(*picture), (SRectValues{0, 0, 200, 100}));
    EXPECT_EQ(picture->GetHotX(), 100.0f);
    EXPECT_EQ(picture->GetHotY(), 50.0f);
    EXPECT_EQ(picture->GetFrames(), 1);
    EXPECT_EQ(picture->GetSpeed(), 0.0f);
    EXPECT_TRUE(picture->IsTextureLoaded());
}

TEST_F(AnimationTest, ADelayLoadedPictureGetsItsSizeAndCentreWhenTheTextureArrives)
{
    std::unique_ptr<CAnimation> picture(CreateAnimationByPathDelayLoaded(*resources, false, "pics/wide.png"));
    EXPECT_FALSE(picture->IsTextureLoaded());
    // Until the texture arrives the size is unknown and the hot spot reads (0.5, 0.5); once loaded
    // it moves to the centre, (100, 50).
    EXPECT_EQ(picture->GetHotX(), 0.5f);
    EXPECT_EQ(picture->GetHotY(), 0.5f);
    EXPECT_EQ(resources->GetDelayLoadedCount(), 1u);
    // Nothing is decoded before the loader pass runs.
    EXPECT_EQ(nre.loadCount, 0);

    EXPECT_TRUE(resources->RunLoaderPass());
    EXPECT_TRUE(picture->IsTextureArrived());
    EXPECT_EQ(picture->GetHotX(), 100.0f);
    EXPECT_EQ(picture->GetHotY(), 50.0f);
    EXPECT_EQ(RectOf(*picture), (SRectValues{0, 0, 200, 100}));
    EXPECT_EQ(nre.loadCount, 1);
}

TEST_F(AnimationTest, AHotSpotMovedBeforeLoadingStays)
{
    std::unique_ptr<CAnimation> picture(CreateAnimationByPathDelayLoaded(*resources, false, "pics/wide.png"));
    // A hot spot set by hand before loading is kept instead of the centre.
    picture->SetHotSpot(3, 4);
    resources->RunLoaderPass();
    EXPECT_EQ(picture->GetHotX(), 3.0f);
    EXPECT_EQ(picture->GetHotY(), 4.0f);
}

TEST_F(AnimationTest, CachedTexturesAndTestModeLoadAtOnce)
{
    for (bool testMode : {false, true}) {
        // In the first pass the texture is held, so it stays cached and both kinds of delayed
        // picture take it at once. In the second pass, test mode makes them load immediately.
        // Either way nothing is queued.
        const TexturePtr held = testMode ? nullptr : resources->GetTexture("pics/wide.png");
        std::unique_ptr<CAnimation> picture(
            CreateAnimationByPathDelayLoaded(*resources, testMode, "pics/wide.png"));
        std::unique_ptr<CAnimation> strip(
            CreateAnimationDelayLoaded(*resources, testMode, "pics/wide.png", {0, 0, 50, 100}, 4, 10.0f));
        EXPECT_TRUE(picture->IsTextureLoaded()) << testMode;
        EXPECT_TRUE(strip->IsTextureLoaded()) << testMode;
        EXPECT_EQ(picture->GetHotX(), 100.0f) << testMode;
        EXPECT_EQ(resources->GetDelayLoadedCount(), 0u) << testMode;
    }
}

TEST_F(AnimationTest, ARectangleSetBeforeLoadingTakesEffectOnLoad)
{
    std::unique_ptr<CAnimation> strip(
        CreateAnimationDelayLoaded(*resources, false, "pics/wide.png", {0, 0, 50, 100}, 4, 10.0f));
    strip->SetTextureRect(0, 0, 25, 50);
    // Frame 2 of a strip whose frames are 25 wide starts at x = 2 × 25 = 50, which shows that the
    // rectangle set before loading is the one used.
    strip->SetFrame(2);
    resources->RunLoaderPass();
    EXPECT_EQ(RectOf(*strip), (SRectValues{0, 0, 25, 50}));
    float x, y, width, height;
    strip->GetFrameRect(x, y, width, height);
    EXPECT_EQ(x, 50.0f);
    EXPECT_EQ(strip->GetFrame(), 2);
}

TEST_F(AnimationTest, UsedBeforeTheLoaderGotToItItLoadsOnTheSpot)
{
    std::unique_ptr<CAnimation> picture(CreateAnimationByPathDelayLoaded(*resources, false, "pics/wide.png"));
    // Asking for the width forces the load and takes the picture off the queue, so the later
    // loader pass has nothing to do and the file is loaded once.
    EXPECT_EQ(picture->GetWidth(), 200.0f);
    EXPECT_TRUE(picture->IsTextureLoaded());
    EXPECT_EQ(resources->GetDelayLoadedCount(), 0u);
    EXPECT_FALSE(resources->RunLoaderPass());
    EXPECT_EQ(nre.loadCount, 1);
}

TEST_F(AnimationTest, DeletedBeforeTheLoaderReachesItItIsNeverTouched)
{
    auto picture =
        std::unique_ptr<CAnimation>(CreateAnimationByPathDelayLoaded(*resources, false, "pics/wide.png"));
    // Deleting a queued picture removes its entry before any loader pass.
    picture.reset();
    EXPECT_EQ(resources->GetDelayLoadedCount(), 0u);
    EXPECT_FALSE(resources->RunLoaderPass());
}

TEST_F(AnimationTest, DeletedWhileTheLoaderThreadDecodesItsTextureItIsNeverTouched)
{
    resources = Make(true);
    // The platform holds a load open once the thread starts it, so the picture can be deleted
    // mid-decode.
    nre.holdLoads = true;
    auto* picture = CreateAnimationByPathDelayLoaded(*resources, false, "pics/wide.png");
    ASSERT_TRUE(WaitFor([&] { return nre.loadWaiting.load(); }));
    delete picture;
    nre.holdLoads = false;
    // Once the load is released, the texture is not left cached for the deleted picture and the
    // platform is no longer holding a load.
    ASSERT_TRUE(WaitFor([&] { return !resources->IsTextureCached("pics/wide.png") && !nre.loadWaiting.load(); }));
    EXPECT_EQ(resources->GetDelayLoadedCount(), 0u);
}

TEST_F(AnimationTest, TheLoaderThreadServesManyAnimationsWhileSomeAreDeleted)
{
    constexpr int kFiles = 24;
    for (int i = 0; i < kFiles; ++i)
        folder.Write("many/" + std::to_string(i) + ".png", SolidPng(16 + i, 8));
    resources = Make(true);
    std::vector<std::unique_ptr<CAnimation>> kept;
    for (int i = 0; i < kFiles; ++i) {
        std::unique_ptr<CAnimation> picture(
            CreateAnimationByPathDelayLoaded(*resources, false, "many/" + std::to_string(i) + ".png"));
        // Every third picture (i = 0, 3, … 21, eight in all) is deleted as soon as it is made,
        // leaving 16 kept.
        if (i % 3 != 0)
            kept.push_back(std::move(picture));
    }
    ASSERT_TRUE(WaitFor([&] { return resources->GetDelayLoadedCount() == 0; }));
    for (size_t i = 0; i < kept.size(); ++i) {
        ASSERT_TRUE(WaitFor([&] { return kept[i]->IsTextureArrived(); }));
        // Half of the 8-pixel height.
        EXPECT_EQ(kept[i]->GetHotY(), 4.0f);
    }
}

TEST_F(AnimationTest, TextureRectangleScrollsWithWrapAround)
{
    std::unique_ptr<CAnimation> strip(CreateAnimation(*resources, "pics/wide.png", {80, 0, 20, 100}, 1, 0.0f));
    folder.Write("pics/hundred.png", SolidPng(100, 100));
    std::unique_ptr<CAnimation> square(CreateAnimation(*resources, "pics/hundred.png", {80, 10, 20, 20}, 1, 0.0f));
    // Scrolling wraps around the texture: x 80 + 30 = 110 becomes 10 on a 100-wide texture, and y
    // 10 - 20 = -10 becomes 90.
    square->ChangeTextureRect(30, -20);
    EXPECT_EQ(RectOf(*square), (SRectValues{10, 90, 20, 20}));
    // 80 - 100 = -20 wraps to 180 on the 200-wide picture.
    strip->ChangeTextureRect(-100, 0);
    EXPECT_EQ(RectOf(*strip), (SRectValues{180, 0, 20, 100}));
}

TEST_F(AnimationTest, DurationIsFramesOverRate)
{
    std::unique_ptr<CAnimation> strip(CreateAnimation(*resources, "pics/wide.png", {0, 0, 10, 10}, 12, 24.0f));
    // 12 frames at 24 per second last 0.5 s. A still picture has speed 0, so its duration is
    // infinite and the call logs an error.
    EXPECT_FLOAT_EQ(strip->GetAnimationDuration(), 0.5f);
    std::unique_ptr<CAnimation> still(CreateAnimationByPath(*resources, "pics/wide.png"));
    EXPECT_TRUE(std::isinf(still->GetAnimationDuration()));
    EXPECT_TRUE(log.Contains("Animation speed should be non zero to get animation duration."));
}

TEST_F(AnimationTest, NoFramesIsReportedAndStillMakesAnAnimation)
{
    // A frame count of 0 logs a failed assertion, and the animation is still made, with one frame.
    std::unique_ptr<CAnimation> strip(CreateAnimation(*resources, "pics/wide.png", {0, 0, 10, 10}, 0, 24.0f));
    EXPECT_TRUE(log.Contains("Assertion failed: (framesCount > 0) "));
    EXPECT_EQ(strip->GetFrames(), 1);
}

TEST_F(AnimationTest, ColoursAsHexadecimalText)
{
    std::unique_ptr<CAnimation> picture(CreateAnimationByPath(*resources, "pics/wide.png"));
    // Lower-case hex is accepted and read back in upper case; leading zero digits are dropped, so
    // 0000FF00 reads back as FF00.
    picture->SetColor("80ff0000");
    EXPECT_EQ(picture->GetColor(3), 0x80FF0000u);
    EXPECT_EQ(picture->GetColorStr(), "80FF0000");
    picture->SetColor("0000FF00");
    EXPECT_EQ(picture->GetColorStr(), "FF00");
}

TEST_F(AnimationTest, ACopySharesTheTextureAndIsNeverQueued)
{
    std::unique_ptr<CAnimation> source(CreateAnimation(*resources, "pics/wide.png", {0, 0, 50, 100}, 4, 10.0f));
    source->SetFrame(3);
    // The copy shares the source's texture resource and takes its frame and path.
    std::unique_ptr<CAnimation> copy(new CAnimation(*source));
    EXPECT_EQ(copy->GetTextureResource(), source->GetTextureResource());
    EXPECT_EQ(copy->GetFrame(), 3);
    EXPECT_EQ(copy->GetPath(), source->GetPath());

    folder.Write("pics/other.png", SolidPng(60, 60));
    std::unique_ptr<CAnimation> waiting(
        CreateAnimationDelayLoaded(*resources, false, "pics/other.png", {0, 0, 50, 50}, 4, 10.0f));
    waiting->SetTextureRect(0, 0, 10, 10);
    // The copy of a queued picture is not queued itself, so the count stays 1. Deleting the source
    // leaves the queue empty, and the copy keeps the rectangle the source had.
    std::unique_ptr<CAnimation> waitingCopy(new CAnimation(*waiting));
    EXPECT_EQ(resources->GetDelayLoadedCount(), 1u);
    waiting.reset();
    EXPECT_EQ(RectOf(*waitingCopy), (SRectValues{0, 0, 10, 10}));
    EXPECT_EQ(resources->GetDelayLoadedCount(), 0u);
}

} // namespace
