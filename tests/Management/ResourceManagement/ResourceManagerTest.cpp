/*
 * Checks CResourceManager's caching of textures and fonts. It covers the countdown that frees a
 * released texture after a number of scene loads chosen by free memory, search folders, the
 * textures served in test mode or with branding hidden, and the queue of delay-loaded animations.
 * Each test writes files into a temporary folder and builds a manager over a pixel-texture engine,
 * whose loadCount and IsLive show real loads and frees, while the log is captured. Make wires
 * hooks that read the fixture's atomics on every call, so a test can change test mode or branding
 * after construction. Loader passes run by hand unless startLoader is set.
 */
#include "Management/ResourceManagement/ResourceManager.h"

#include "helpers/nreFont.h"
#include "support/FontFixtures.h"
#include "support/ImageFixtures.h"
#include "support/LogCapture.h"
#include "support/PixelTextureNRE.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// Encodes a width by height PNG with every pixel set to argb (opaque white unless given) and
// returns its bytes as a string ready for folder.Write.
std::string SolidPng(int width, int height, uint32_t argb = 0xFFFFFFFF)
{
    return ImageFixtures::AsString(
        ImageFixtures::EncodeArgbPNG(width, height, std::vector<uint32_t>(width * height, argb)));
}

class ResourceManagerTest : public ::testing::Test {
protected:
    // The memory hook always answers availableMiB, with nullopt meaning unknown. The other two
    // hooks read the fixture's atomics when called and capture this, so the manager must not
    // outlive the fixture. With startLoader false no thread runs the queue, and entries complete
    // only through RunLoaderPass.
    std::unique_ptr<CResourceManager> Make(std::optional<float> availableMiB = std::nullopt,
                                           bool startLoader = false)
    {
        SResourceManagerHooks hooks;
        hooks.availableMemoryMiB = [availableMiB] { return availableMiB; };
        hooks.isTextureTestMode = [this] { return textureTestMode.load(); };
        hooks.isEditionBrandingHidden = [this] { return brandingHidden.load(); };
        hooks.startLoader = startLoader;
        return std::make_unique<CResourceManager>(nre, hooks);
    }

    // Declared first because platform is built from folder.Path() and members are built in
    // declaration order; nre is a reference into platform and must follow it.
    CTempFolder folder;
    CPixelTexturePlatform platform{folder.Path()};
    CPixelTextureNRE& nre = platform.Instance();
    CLogCapture log;
    // Atomic because the hooks may be read on the loader thread while the test thread sets these
    // flags.
    std::atomic<bool> textureTestMode{false};
    std::atomic<bool> brandingHidden{false};
};

TEST_F(ResourceManagerTest, SpellingsOfOnePathShareOneTexture)
{
    folder.Write("Assets/Pic.png", SolidPng(4, 4));
    auto manager = Make();
    // A backslash and an upper-case extension, then a lower-case spelling: both must map to one
    // cache entry, so the file is loaded once.
    const TexturePtr first = manager->GetTexture("Assets\\Pic.PNG");
    const TexturePtr second = manager->GetTexture("assets/pic.png");
    ASSERT_NE(first->handle, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(nre.loadCount, 1);
    // Lookups fold spellings the same way: a leading "./" and a doubled slash still find the
    // entry.
    EXPECT_TRUE(manager->IsTextureCached("./assets//PIC.png"));
}

// Each case gives the free memory the hook reports and the number of DecrementTextureLifetimes
// calls a released texture survives, being freed on the last. 1000 MiB gives 7, 600 gives 3, and
// 1300 or 8000 give 10. 500, 400 or unknown memory free it as soon as the last holder lets go.
TEST_F(ResourceManagerTest, ReleasedTexturesAreKeptForSceneLoadsByFreeMemory)
{
    struct SCase {
        std::optional<float> availableMiB;
        int sceneLoads; // 0: freed at once
    };
    const std::vector<SCase> cases = {
        {1000.0f, 7}, {600.0f, 3}, {1300.0f, 10}, {8000.0f, 10}, {500.0f, 0}, {400.0f, 0}, {std::nullopt, 0},
    };
    folder.Write("pic.png", SolidPng(2, 2));
    for (const SCase& c : cases) {
        const std::string label = c.availableMiB ? std::to_string(*c.availableMiB) : "unknown";
        auto manager = Make(c.availableMiB);
        TexturePtr texture = manager->GetTexture("pic.png");
        const nreTexture handle = texture->handle;
        texture.reset();
        // Calls 1 to sceneLoads-1 leave the handle live. For example, at 1000 MiB six calls pass
        // and the seventh frees it.
        for (int load = 1; load < c.sceneLoads; ++load) {
            manager->DecrementTextureLifetimes();
            EXPECT_TRUE(nre.IsLive(handle)) << label << " after " << load;
        }
        // A zero lifetime skips this step: the reset above has already freed the handle and
        // dropped the entry.
        if (c.sceneLoads > 0) {
            EXPECT_TRUE(manager->IsTextureCached("pic.png")) << label;
            manager->DecrementTextureLifetimes();
        }
        EXPECT_FALSE(nre.IsLive(handle)) << label;
        EXPECT_FALSE(manager->IsTextureCached("pic.png")) << label;
    }
}

TEST_F(ResourceManagerTest, AKeptTextureIsTakenBackWithoutLoading)
{
    folder.Write("pic.png", SolidPng(2, 2));
    auto manager = Make(1000.0f);
    TexturePtr texture = manager->GetTexture("pic.png");
    const nreTexture handle = texture->handle;
    texture.reset();
    // One scene load uses one of the seven lifetimes at 1000 MiB; a request in another letter case
    // then takes the kept entry back without loading.
    manager->DecrementTextureLifetimes();
    texture = manager->GetTexture("PIC.png");
    EXPECT_EQ(texture->handle, handle);
    EXPECT_EQ(nre.loadCount, 1);
    // Held again, it no longer counts down.
    for (int load = 0; load < 12; ++load)
        manager->DecrementTextureLifetimes();
    EXPECT_TRUE(nre.IsLive(handle));
    // Released again, it gets a fresh lifetime.
    texture.reset();
    // Six calls keep it live and the seventh frees it: a full 1000 MiB lifetime, not the six that
    // were left before it was taken back.
    for (int load = 1; load < 7; ++load)
        manager->DecrementTextureLifetimes();
    EXPECT_TRUE(nre.IsLive(handle));
    manager->DecrementTextureLifetimes();
    EXPECT_FALSE(nre.IsLive(handle));
}

TEST_F(ResourceManagerTest, APreCachedTextureIsNeverFreed)
{
    folder.Write("pic.png", SolidPng(2, 2));
    for (std::optional<float> memory : {std::optional<float>(1000.0f), std::optional<float>()}) {
        auto manager = Make(memory);
        // The returned pointer is a temporary that dies at the end of the statement, so only the
        // manager's pre-cache hold keeps the handle, even with unknown memory.
        const nreTexture handle = manager->GetTexture(true, "pic.png")->handle;
        for (int load = 0; load < 20; ++load)
            manager->DecrementTextureLifetimes();
        EXPECT_TRUE(nre.IsLive(handle));
        EXPECT_TRUE(manager->IsTextureCached("pic.png"));
        // Destroying the manager frees even pre-cached textures.
        manager.reset();
        EXPECT_FALSE(nre.IsLive(handle));
    }
}

TEST_F(ResourceManagerTest, WithoutTheCacheEveryRequestLoadsItsOwnTexture)
{
    folder.Write("pic.png", SolidPng(2, 2));
    auto manager = Make(1000.0f);
    // With the cache off, even a pre-cache request loads its own copy and nothing is kept, so a
    // handle dies with its last holder.
    manager->SetTextureCacheUsed(false);
    TexturePtr first = manager->GetTexture(true, "pic.png");
    TexturePtr second = manager->GetTexture("pic.png");
    EXPECT_NE(first->handle, second->handle);
    EXPECT_FALSE(manager->IsTextureCached("pic.png"));
    const nreTexture handle = first->handle;
    first.reset();
    EXPECT_FALSE(nre.IsLive(handle));
}

TEST_F(ResourceManagerTest, MissingAndOversizedTexturesAreReportedAndStillServed)
{
    folder.Write("wide.png", SolidPng(2049, 1));
    auto manager = Make();
    // A missing file still yields a non-null entry with a null handle. The error is logged, and
    // the entry is cached: the second request returns the same pointer.
    const TexturePtr missing = manager->GetTexture("x/none.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->handle, nullptr);
    EXPECT_TRUE(log.Contains("TextureLoad: wrong texture file path \"x/none.png\""));
    EXPECT_EQ(manager->GetTexture("x/none.png"), missing);

    // 2049 is one past the limit the message names: the texture still loads and only width is
    // reported, since its height of 1 is within range.
    EXPECT_NE(manager->GetTexture("wide.png")->handle, nullptr);
    EXPECT_TRUE(log.Contains("wide.png - texture has unsupported width. Should be <= 2048"));
    EXPECT_FALSE(log.Contains("unsupported height"));
}

TEST_F(ResourceManagerTest, SearchFoldersServeFilesByTheirName)
{
    folder.Write("shared/item.png", SolidPng(3, 3));
    folder.Write("scene2/own.png", SolidPng(3, 3));
    auto manager = Make();
    // A folder that does not exist is accepted and simply finds nothing.
    manager->AddSearchFolder("nowhere\\");
    manager->AddSearchFolder("shared/");
    // Nothing exists under scene1, so the file is served by its name from the shared search
    // folder.
    EXPECT_NE(manager->GetTexture("scene1/item.png")->handle, nullptr);

    EXPECT_EQ(manager->GetResolvedPath("scene1/item.png").generic_string(), "shared/item.png");
    EXPECT_EQ(manager->GetResolvedPath("scene2/own.png").generic_string(), "scene2/own.png");
    // A path found nowhere comes back unchanged, and an empty path stays empty.
    EXPECT_EQ(manager->GetResolvedPath("scene1/gone.ogg").generic_string(), "scene1/gone.ogg");
    EXPECT_EQ(manager->GetResolvedPath("").generic_string(), "");
}

TEST_F(ResourceManagerTest, TestModeAndHiddenBrandingServeTheirStandIns)
{
    folder.Write("ui/area.png", SolidPng(5, 5));
    folder.Write("ui/empty.png", SolidPng(1, 1));
    folder.Write("ui/logo.png", SolidPng(7, 7));
    folder.Write("pic.png", SolidPng(2, 2));
    auto manager = Make();
    manager->SetAreaTexturePath("ui/area.png");
    manager->SetEmptyTexturePath("ui/empty.png");
    // Set with a backslash and a capital letter, yet the later request "ui/logo.png" matches it.
    manager->SetEditionLogoTexturePath("ui\\Logo.png");

    brandingHidden = true;
    // With branding hidden, the edition logo comes back as the 1-pixel empty texture while other
    // textures are untouched; in test mode every request gets the 5-pixel area texture.
    EXPECT_EQ(nre.Texture_GetWidth(manager->GetTexture("ui/logo.png")->handle, true), 1);
    EXPECT_EQ(nre.Texture_GetWidth(manager->GetTexture("pic.png")->handle, true), 2);
    textureTestMode = true;
    EXPECT_EQ(nre.Texture_GetWidth(manager->GetTexture("pic.png")->handle, true), 5);
}

TEST_F(ResourceManagerTest, FontsAreSharedAndTheSystemFontIsBuiltIn)
{
    folder.Write("fonts/f.fnt", BMFontFixture("f_0.png"));
    folder.Write("fonts/f_0.png", SolidPng(64, 64));
    folder.Write("fonts/bad.fnt", "neither kind of font");
    auto manager = Make();

    // No file backs "systemfont": it is valid with a height of 24 straight from the manager.
    const auto system = manager->GetFont("systemfont");
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->IsValid());
    EXPECT_EQ(system->GetHeight(), 24);

    const auto font = manager->GetFont("fonts/f.fnt");
    EXPECT_TRUE(font->IsValid());
    // The false flag and another spelling still return the same font, which is shared while the
    // first result is held.
    EXPECT_EQ(manager->GetFont(false, "Fonts\\F.fnt"), font);
    EXPECT_FALSE(log.Contains("font->IsValid()"));

    // An unreadable font file still gives a non-null font object, which is invalid and logs the
    // failed assertion.
    const auto bad = manager->GetFont("fonts/bad.fnt");
    ASSERT_NE(bad, nullptr);
    EXPECT_FALSE(bad->IsValid());
    EXPECT_TRUE(log.Contains("Assertion failed: (font->IsValid()) "));
}

TEST_F(ResourceManagerTest, FontsLiveWhileHeldOrKept)
{
    folder.Write("f.fnt", BMFontFixture("f_0.png"));
    folder.Write("f_0.png", SolidPng(64, 64));
    auto manager = Make();
    // The only strong reference is a temporary, so expiry shows the manager keeps no hold on a
    // font requested without the pre-cache flag.
    std::weak_ptr<nreFont> loose = manager->GetFont("f.fnt");
    EXPECT_TRUE(loose.expired());
    std::weak_ptr<nreFont> kept = manager->GetFont(true, "f.fnt");
    EXPECT_FALSE(kept.expired());
    // The kept font is returned for any letter case of its path.
    EXPECT_EQ(manager->GetFont("F.FNT"), kept.lock());
}

// The loader's passes, driven by the test.
class LoaderQueue : public ResourceManagerTest {
protected:
    // The completion records name in completed. Entries without an explicit animation key share
    // the fixture's address as their key.
    void Queue(const std::string& path, const std::string& name, const void* animation = nullptr)
    {
        manager->AddDelayLoadedAnimation(
            path, [this, name] { completed.push_back(name); }, animation ? animation : this);
    }

    // Initialised after the base fixture's members exist, which Make needs; no loader thread runs,
    // so passes happen only when a test calls RunLoaderPass.
    std::unique_ptr<CResourceManager> manager = Make();
    std::vector<std::string> completed;
};

TEST_F(LoaderQueue, OneLoadCompletesEveryEntryOfTheNewestPathNewestFirst)
{
    folder.Write("a.png", SolidPng(2, 2));
    folder.Write("b.png", SolidPng(2, 2));
    Queue("a.png", "a1");
    Queue("b.png", "b1");
    Queue("A.png", "a2");
    Queue("a.png", "a3");

    // A pass takes the path queued last, loads it once and completes every entry for it in any
    // letter case, newest first; the b.png entry stays queued.
    EXPECT_TRUE(manager->RunLoaderPass());
    EXPECT_EQ(completed, (std::vector<std::string>{"a3", "a2", "a1"}));
    EXPECT_EQ(nre.loadCount, 1);
    EXPECT_EQ(manager->GetDelayLoadedCount(), 1u);
    // The loader held the texture only for its pass.
    EXPECT_FALSE(manager->IsTextureCached("a.png"));

    EXPECT_TRUE(manager->RunLoaderPass());
    EXPECT_EQ(completed.back(), "b1");
    // False once the queue is empty.
    EXPECT_FALSE(manager->RunLoaderPass());
}

TEST_F(LoaderQueue, RemovingAnAnimationTakesOutEveryEntryOfIt)
{
    folder.Write("a.png", SolidPng(2, 2));
    // Two locals give two distinct addresses to use as animation keys.
    int first = 0;
    int second = 0;
    Queue("a.png", "first-1", &first);
    Queue("b.png", "second", &second);
    Queue("c.png", "first-2", &first);
    // Removal drops both entries under this key, including the one whose file exists and would
    // have loaded.
    manager->RemoveDelayLoadedAnimation(&first);
    EXPECT_EQ(manager->GetDelayLoadedCount(), 1u);
    EXPECT_TRUE(manager->RunLoaderPass());
    EXPECT_EQ(completed, (std::vector<std::string>{"second"}));
}

TEST_F(LoaderQueue, PausedLoadingLeavesTheQueueWaiting)
{
    folder.Write("a.png", SolidPng(2, 2));
    Queue("a.png", "a");
    manager->SetBackgroundLoadingPaused(true);
    EXPECT_TRUE(manager->IsBackgroundLoadingPaused());
    // While paused, a pass returns false and completes nothing; the entry waits for the next pass
    // after resuming.
    EXPECT_FALSE(manager->RunLoaderPass());
    EXPECT_TRUE(completed.empty());
    manager->SetBackgroundLoadingPaused(false);
    EXPECT_TRUE(manager->RunLoaderPass());
    EXPECT_EQ(completed, (std::vector<std::string>{"a"}));
}

TEST_F(ResourceManagerTest, TheLoaderThreadCompletesQueuedEntriesOnItsOwnThread)
{
    folder.Write("a.png", SolidPng(8, 8));
    auto manager = Make(std::nullopt, true);
    std::atomic<bool> done{false};
    std::thread::id where;
    manager->AddDelayLoadedAnimation(
        "a.png",
        [&] {
            where = std::this_thread::get_id();
            // While its own thread completes the entry, the texture is held in the cache, unlike
            // after a pass run by hand.
            EXPECT_TRUE(manager->IsTextureCached("a.png"));
            // Release pairs with the acquire loads below, so once done is seen the write to where
            // is visible to this thread.
            done.store(true, std::memory_order_release);
        },
        this);
    // Polls for at most 1000 times 5 ms, five seconds, before the assertion fails.
    for (int wait = 0; wait < 1000 && !done.load(std::memory_order_acquire); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(done.load(std::memory_order_acquire));
    EXPECT_NE(where, std::this_thread::get_id());
    EXPECT_EQ(manager->GetDelayLoadedCount(), 0u);
}

TEST(AvailableMemory, ReadsMemAvailableInMiB)
{
    // MemAvailable in kB divided by 1024: 1048576 kB gives 1024 MiB. A missing line, a value that
    // is not a number or empty text give nullopt.
    EXPECT_EQ(ParseAvailableMemoryMiB("MemTotal:  4096000 kB\nMemAvailable:    1048576 kB\n"),
              std::optional<float>(1024.0f));
    EXPECT_EQ(ParseAvailableMemoryMiB("MemTotal: 1 kB\n"), std::nullopt);
    EXPECT_EQ(ParseAvailableMemoryMiB("MemAvailable: lots\n"), std::nullopt);
    EXPECT_EQ(ParseAvailableMemoryMiB(""), std::nullopt);
    // Reads the real system, so the test needs a platform where the value can be read and is
    // positive.
    const std::optional<float> real = ReadAvailableMemoryMiB();
    ASSERT_TRUE(real.has_value());
    EXPECT_GT(*real, 0.0f);
}

} // namespace
