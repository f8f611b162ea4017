#include "core/Linux/Gfx/GfxLog.h"
#include "core/Linux/Gfx/GfxTextures.h"
#include "support/FreedMemory.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Everything here works on the CPU copies alone: no GL context is needed until a texture is
// drawn.
namespace {

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture()
    {
        GfxSetLogObserver([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { GfxSetLogObserver(nullptr); }
};

struct GfxTexturesTest : ::testing::Test {
    std::recursive_mutex lock;
    GfxTextures textures{lock};
};

TEST_F(GfxTexturesTest, CreatedTextureIsZeroedAndRemembersItsSize)
{
    nreTexture tex = textures.Create(300, 200);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(textures.GetWidth(tex, true), 300);
    EXPECT_EQ(textures.GetHeight(tex, true), 200);
    EXPECT_EQ(textures.GetWidth(tex, false), 300);
    int pitch = 0;
    const uint32_t* p = textures.Lock(tex, true, 0, 0, 0, 0, &pitch);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pitch, 300);
    EXPECT_EQ(p[300 * 200 - 1], 0u);
    textures.Unlock(tex);
}

TEST_F(GfxTexturesTest, ImpossibleSizesAreRefusedWithALine)
{
    for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {16385, 1}, {1, 100000}}) {
        LogCapture log;
        EXPECT_EQ(textures.Create(w, h), nullptr) << w << "x" << h;
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("Can't create texture (Texture_Create)"), std::string::npos);
    }
}

TEST_F(GfxTexturesTest, LockRectanglesOutsideTheSurfaceAreRefused)
{
    nreTexture tex = textures.Create(8, 4);
    struct Case {
        int left, top, width, height;
        bool locks;
    };
    const Case cases[] = {
        {0, 0, 8, 4, true},   {7, 3, 1, 1, true},  {8, 0, 1, 1, false}, {0, 3, 1, 2, false},
        {-1, 0, 1, 1, false}, {0, 0, 9, 1, false}, {5, 5, 0, 0, true}, // 0 size: the whole
    };
    for (const Case& c : cases) {
        LogCapture log;
        uint32_t* p = textures.Lock(tex, true, c.left, c.top, c.width, c.height, nullptr);
        EXPECT_EQ(p != nullptr, c.locks) << c.left << "," << c.top << " " << c.width << "x" << c.height;
        if (p)
            textures.Unlock(tex);
        else
            EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST_F(GfxTexturesTest, LockAddressesTheRectanglesTopLeftPixel)
{
    nreTexture tex = textures.Create(4, 4);
    uint32_t* whole = textures.Lock(tex, false, 0, 0, 0, 0, nullptr);
    whole[2 * 4 + 3] = 0xAABBCCDD;
    textures.Unlock(tex);
    const uint32_t* one = textures.Lock(tex, true, 3, 2, 1, 1, nullptr);
    EXPECT_EQ(*one, 0xAABBCCDDu);
    textures.Unlock(tex);
}

TEST_F(GfxTexturesTest, OnlyAnUnlockAfterAWriteMarksTheTextureStale)
{
    nreTexture tex = textures.Create(2, 2);
    tex->stale = false;
    textures.Lock(tex, true, 0, 0, 0, 0, nullptr);
    textures.Unlock(tex);
    EXPECT_FALSE(tex->stale);
    textures.Lock(tex, false, 0, 0, 0, 0, nullptr);
    EXPECT_FALSE(tex->stale);
    textures.Unlock(tex);
    EXPECT_TRUE(tex->stale);
}

TEST_F(GfxTexturesTest, LoadFromMemoryDecodesOrSaysTheFormatIsUnsupported)
{
    ImageFixtures::PngSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.colourType = PNG_COLOR_TYPE_RGBA;
    spec.samples.assign(3 * 2 * 4, 9);
    const auto png = ImageFixtures::EncodePNG(spec);
    nreTexture tex = textures.LoadFromMemory(png.data(), png.size(), false);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(textures.GetWidth(tex, true), 3);
    EXPECT_EQ(textures.GetHeight(tex, true), 2);

    LogCapture log;
    const uint8_t junk[] = "not an image at all";
    EXPECT_EQ(textures.LoadFromMemory(junk, sizeof(junk), false), nullptr);
    EXPECT_EQ(textures.LoadFromMemory(png.data(), 20, false), nullptr);
    EXPECT_EQ(textures.LoadFromMemory(nullptr, 0, false), nullptr);
    EXPECT_EQ(log.lines.back(), "Unsupportable image format");
}

TEST_F(GfxTexturesTest, FreedOrUnknownTexturesMeasureZero)
{
    nreTexture tex = textures.Create(5, 5);
    textures.Free(tex);
    EXPECT_EQ(textures.TableSize(), 0u);
    EXPECT_EQ(textures.GetWidth(tex, true), 0);
    EXPECT_EQ(textures.GetWidth(tex, false), 0);
    EXPECT_EQ(textures.GetHeight(nullptr, false), 0);
    textures.Free(tex); // a second free finds nothing
}

// A thread may still be writing through a lock when the texture is freed or the platform's end
// releases the whole table: the pixels stay until that thread's last unlock (the sanitizer
// build sees a write to freed memory, or pixels never freed).
TEST_F(GfxTexturesTest, ATextureReleasedWhileLockedKeepsItsPixelsUntilTheLastUnlock)
{
    const struct {
        const char* name;
        std::function<void(GfxTextures&, nreTexture)> release;
    } cases[] = {
        {"freed on the main thread", [](GfxTextures& t, nreTexture tex) { t.Free(tex); }},
        {"freed on another thread, released by the main thread",
         [](GfxTextures& t, nreTexture tex) {
             std::thread([&t, tex] { t.Free(tex); }).join();
             t.ReleaseQueued();
         }},
        {"released with the whole table", [](GfxTextures& t, nreTexture) { t.ReleaseAll(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nreTexture tex = textures.Create(4, 4);
        uint32_t* first = textures.Lock(tex, false, 0, 0, 0, 0, nullptr);
        uint32_t* second = textures.Lock(tex, true, 1, 1, 1, 1, nullptr);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        c.release(textures, tex);
        EXPECT_FALSE(textures.IsLive(tex));
        EXPECT_EQ(textures.Lock(tex, false, 0, 0, 0, 0, nullptr), nullptr) << "a released texture takes no lock";
        first[5] = 0xFF00FF00;
        textures.Unlock(tex);
        EXPECT_EQ(second[0], 0xFF00FF00u) << "both locks still address the same pixels";
        first[15] = 0xFF0000FF;
        textures.Unlock(tex); // the last unlock frees the pixels
    }
    EXPECT_EQ(textures.TableSize(), 0u);
}

// The resource loader locks and unlocks on its thread, a texture may be freed there or on the main
// thread, and the main thread releases what was freed elsewhere at its next frame: in every order
// of these, the pixels stay while a lock is held (the sanitizer build sees a write through it
// land in freed memory) and are gone once the last lock and the release both came, not only when
// the table goes. Each step runs on the thread it names; the threads take turns.
TEST_F(GfxTexturesTest, ThePixelsGoWithTheLastUnlockOrTheReleaseWhicheverComesLast)
{
    // Large enough that the allocator's own traffic (a thread's start, a trace line) is not taken
    // for the pixels.
    constexpr int kSide = 1024;
    constexpr std::ptrdiff_t kPixelBytes = std::ptrdiff_t{kSide} * kSide * 4;
    enum class Step {
        LoaderLocks,
        LoaderUnlocks,
        MainFrees,
        LoaderFrees, // queued for the main thread
        MainReleasesQueued,
        MainReleasesAll, // the platform's end
    };
    using enum Step;
    struct Case {
        const char* order;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"unlocked, then freed elsewhere and released",
         {LoaderLocks, LoaderUnlocks, LoaderFrees, MainReleasesQueued}},
        {"freed on the main thread, then unlocked", {LoaderLocks, MainFrees, LoaderUnlocks}},
        {"two locks, freed on the main thread, then both unlocked",
         {LoaderLocks, LoaderLocks, MainFrees, LoaderUnlocks, LoaderUnlocks}},
        {"freed elsewhere, unlocked, then released",
         {LoaderLocks, LoaderFrees, LoaderUnlocks, MainReleasesQueued}},
        {"freed elsewhere, released, then unlocked",
         {LoaderLocks, LoaderFrees, MainReleasesQueued, LoaderUnlocks}},
        {"two locks, freed elsewhere, both unlocked, then released",
         {LoaderLocks, LoaderLocks, LoaderFrees, LoaderUnlocks, LoaderUnlocks, MainReleasesQueued}},
        {"two locks, freed elsewhere, one unlocked before the release and one after",
         {LoaderLocks, LoaderLocks, LoaderFrees, LoaderUnlocks, MainReleasesQueued, LoaderUnlocks}},
        {"two locks, freed elsewhere, released, then both unlocked",
         {LoaderLocks, LoaderLocks, LoaderFrees, MainReleasesQueued, LoaderUnlocks, LoaderUnlocks}},
        {"freed elsewhere, unlocked, then released with the whole table",
         {LoaderLocks, LoaderFrees, LoaderUnlocks, MainReleasesAll}},
        {"released with the whole table, then unlocked", {LoaderLocks, MainReleasesAll, LoaderUnlocks}},
        {"two locks, freed elsewhere, the whole table released between the unlocks",
         {LoaderLocks, LoaderLocks, LoaderFrees, LoaderUnlocks, MainReleasesAll, LoaderUnlocks}},
    };
    const auto onLoader = [](const std::function<void()>& step) { std::thread(step).join(); };
    const auto heldSince = [](std::size_t before) {
        return static_cast<std::ptrdiff_t>(ZAV::Test::HeapBytesInUse()) - static_cast<std::ptrdiff_t>(before);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const std::size_t before = ZAV::Test::HeapBytesInUse();
        nreTexture tex = textures.Create(kSide, kSide);
        ASSERT_NE(tex, nullptr);
        std::vector<uint32_t*> locks;
        for (const Step step : c.steps) {
            switch (step) {
            case LoaderLocks:
                onLoader([&] { locks.push_back(textures.Lock(tex, false, 0, 0, 0, 0, nullptr)); });
                ASSERT_NE(locks.back(), nullptr);
                break;
            case LoaderUnlocks:
                ASSERT_FALSE(locks.empty());
                onLoader([&] { textures.Unlock(tex); });
                locks.pop_back();
                break;
            case MainFrees: textures.Free(tex); break;
            case LoaderFrees: onLoader([&] { textures.Free(tex); }); break;
            case MainReleasesQueued: textures.ReleaseQueued(); break;
            case MainReleasesAll: textures.ReleaseAll(false); break;
            }
            for (uint32_t* pixels : locks)
                onLoader([pixels] { pixels[kSide * kSide - 1] = 0xFF00FF00; });
            if (!locks.empty()) {
                EXPECT_GE(heldSince(before), kPixelBytes) << "the pixels stay while a lock is held";
            }
        }
        ASSERT_TRUE(locks.empty());
        EXPECT_FALSE(textures.IsLive(tex));
        EXPECT_LT(heldSince(before), kPixelBytes / 2) << "the pixels are gone";
    }
    EXPECT_EQ(textures.TableSize(), 0u);
}

// Nothing may outlive the table: a lock still held when it goes loses its pixels with it.
TEST(GfxTexturesEnd, ATextureStillLockedWhenTheTableGoesIsFreedWithIt)
{
    std::recursive_mutex lock;
    auto textures = std::make_unique<GfxTextures>(lock);
    nreTexture tex = textures->Create(2, 2);
    ASSERT_NE(textures->Lock(tex, false, 0, 0, 0, 0, nullptr), nullptr);
    textures->ReleaseAll(false);
    textures.reset();
}

TEST_F(GfxTexturesTest, TableIsSharedSafelyBetweenThreads)
{
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                nreTexture tex = textures.Create(4, 4);
                uint32_t* p = textures.Lock(tex, false, 0, 0, 0, 0, nullptr);
                p[0] = 1;
                textures.Unlock(tex);
                EXPECT_EQ(textures.GetWidth(tex, true), 4);
                textures.Free(tex);
            }
        });
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(textures.TableSize(), 0u);
    textures.ReleaseQueued();
}

} // namespace
