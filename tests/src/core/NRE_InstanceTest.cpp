/*
 * Checks the process-wide NRE instance: NRE_Create hands out one shared object and counts
 * references, each System_Release drops one, and only the last release shuts the window down and
 * destroys the object. NRE_GetInstance, NRE_GetReferenceCount and NRE_GetListener report that
 * shared state without taking a reference. NRE_EndInstance ends the platform even while leaked
 * holders remain and returns their count, and NRE_SetImplFactory swaps the factory NRE_Create
 * builds with.
 */
#include "core/InreListener.h"
#include "core/NRE_Instance.h"
#include "support/HeadlessNRE.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ZAV::Test;

// The least a listener needs: the two required callbacks, both returning false.
class StubListener : public InreListener {
public:
    bool FrameFunc() override { return false; }
    bool RenderFunc() override { return false; }
};

class NREInstance : public ::testing::Test {
protected:
    CTempFolder folder_;
    // Declared after the folder, so the platform is built on a path that already exists, and each
    // test gets its own of both.
    CHeadlessPlatform platform_{folder_.Path()};
};

TEST_F(NREInstance, AcquisitionsShareOneInstanceUntilTheLastRelease)
{
    // The counter is static and accumulates across tests, so each test compares against its own
    // starting value.
    const int destroyedBefore = CHeadlessNRE::destroyedCount_;
    NRE* first = NRE_Create();
    NRE* second = NRE_Create();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(NRE_GetReferenceCount(), 2);

    first->System_Release();
    EXPECT_EQ(NRE_GetReferenceCount(), 1);
    EXPECT_EQ(NRE_GetInstance(), second);
    EXPECT_EQ(CHeadlessNRE::destroyedCount_, destroyedBefore);

    second->System_Release();
    EXPECT_EQ(NRE_GetReferenceCount(), 0);
    EXPECT_EQ(NRE_GetInstance(), nullptr);
    EXPECT_EQ(CHeadlessNRE::destroyedCount_, destroyedBefore + 1);
}

TEST_F(NREInstance, ANewInstanceAfterTheLastReleaseStartsFromTheDefaults)
{
    NRE* nre = NRE_Create();
    nre->System_SetStateString(nreStringState::Title, "Game");
    nre->System_SetStateInt(nreIntState::WindowWidth, 800);
    nre->System_Release();

    // The title and width set before are gone because the last release destroyed that object and
    // this builds a new one from the defaults.
    nre = NRE_Create();
    EXPECT_STREQ(nre->System_GetStateString(nreStringState::Title), "NRE");
    EXPECT_EQ(nre->System_GetStateInt(nreIntState::WindowWidth), 1366);
    EXPECT_EQ(nre->System_GetStateInt(nreIntState::WindowHeight), 768);
    nre->System_Release();
}

TEST_F(NREInstance, OnlyTheLastReleaseShutsTheWindowDown)
{
    const int shutdownsBefore = CHeadlessNRE::shutdownCount_;
    NRE* nre = NRE_Create();
    // A second reference that is never stored; the same pointer releases both.
    NRE_Create();
    nre->System_Release();
    EXPECT_EQ(CHeadlessNRE::shutdownCount_, shutdownsBefore);
    nre->System_Release();
    EXPECT_EQ(CHeadlessNRE::shutdownCount_, shutdownsBefore + 1);
}

TEST_F(NREInstance, ListenerOfTheInstanceIsReachableWithoutAReference)
{
    EXPECT_EQ(NRE_GetListener(), nullptr);
    StubListener listener;
    NRE* nre = NRE_Create();
    nre->System_SetStateListener(nreListenerState::Listener, &listener);
    EXPECT_EQ(NRE_GetListener(), &listener);
    nre->System_Release();
    EXPECT_EQ(NRE_GetListener(), nullptr);
}

TEST_F(NREInstance, AnExtraReleaseIsReportedAndChangesNothing)
{
    // An object built apart from the shared instance; releasing it must leave the shared count
    // alone and leaves a report naming System_Release.
    CHeadlessNRE standalone(L"/tmp/");
    CLogCapture log;
    NRE* nre = NRE_Create();
    standalone.System_Release(); // not the process instance
    EXPECT_EQ(NRE_GetReferenceCount(), 1);
    EXPECT_EQ(NRE_GetInstance(), nre);
    nre->System_Release();
    EXPECT_TRUE(log.Contains("System_Release"));
}

// The program's end of the platform while objects that were never destroyed still hold it: the
// window goes now and the log names the leak; those objects keep an instance that draws nothing
// and calls no listener, their releases are quiet, and a later acquisition starts afresh.
TEST_F(NREInstance, TheProgramsEndShutsThePlatformDownUnderLeakedHoldersAndNamesThem)
{
    CLogCapture log;
    StubListener listener;
    NRE* leaked = NRE_Create();
    NRE_Create();
    NRE_Create();
    leaked->System_SetStateListener(nreListenerState::Listener, &listener);
    const int shutdownsBefore = CHeadlessNRE::shutdownCount_;
    const int destroyedBefore = CHeadlessNRE::destroyedCount_;

    // Three acquisitions and no releases, so three references are reported as leaked.
    EXPECT_EQ(NRE_EndInstance(), 3);
    EXPECT_EQ(CHeadlessNRE::shutdownCount_, shutdownsBefore + 1);
    EXPECT_TRUE(log.Contains("Warning: Shutdown: 3 objects that were never destroyed still hold the platform (a "
                             "leak); it ends without them."))
        << log.Text();
    EXPECT_EQ(NRE_GetInstance(), nullptr);
    EXPECT_EQ(NRE_GetReferenceCount(), 0);
    EXPECT_EQ(NRE_GetListener(), nullptr);
    EXPECT_EQ(leaked->System_GetStateListener(nreListenerState::Listener), nullptr);

    // Four releases from a holder whose count is already 0: none destroys anything, shuts anything
    // down or leaves a report.
    for (int release = 0; release < 4; ++release)
        leaked->System_Release();
    EXPECT_EQ(CHeadlessNRE::destroyedCount_, destroyedBefore);
    EXPECT_EQ(CHeadlessNRE::shutdownCount_, shutdownsBefore + 1);
    EXPECT_FALSE(log.Contains("System_Release")) << log.Text();

    // The next acquisition builds a new object instead of reviving the ended one.
    NRE* fresh = NRE_Create();
    EXPECT_NE(fresh, leaked);
    EXPECT_EQ(NRE_GetReferenceCount(), 1);
    fresh->System_Release();
    // With every reference released, ending the instance reports no leak.
    EXPECT_EQ(NRE_EndInstance(), 0);
}

TEST(NREInstanceWithoutFactory, CreateReportsAndReturnsNull)
{
    // Without a factory nothing can be built; the previous factory is put back at the end so later
    // tests can create instances again.
    const NRE_ImplFactory previous = NRE_SetImplFactory(nullptr);
    CLogCapture log;
    EXPECT_EQ(NRE_Create(), nullptr);
    EXPECT_EQ(NRE_GetReferenceCount(), 0);
    EXPECT_TRUE(log.Contains("NRE_Create"));
    NRE_SetImplFactory(previous);
}

} // namespace
