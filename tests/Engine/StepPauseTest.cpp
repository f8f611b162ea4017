/*
 * Tests PauseUntilFileRemoved: it creates the file, blocks until something else removes it, and
 * answers true, but refuses with a log line and false when the file already exists.
 */
#include "Engine/StepPause.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <atomic>
#include <thread>

namespace {

using namespace ZAV;

TEST(StepPause, APauseMakesItsFileNewAndWaitsUntilItIsRemoved)
{
    ZAV::Test::CTempFolder folder;
    const std::string file = (folder / "paused").string();
    std::atomic<bool> made{false};
    // The remover waits for the file to appear before removing it, and made records that it did
    // appear, so the pause really created it.
    std::thread remover([&] {
        made = ZAV::Test::WaitUntil([&] { return boost::filesystem::exists(file); });
        boost::filesystem::remove(file);
    });
    EXPECT_TRUE(PauseUntilFileRemoved(file));
    remover.join();
    EXPECT_TRUE(made);
    EXPECT_FALSE(boost::filesystem::exists(file));
}

TEST(StepPause, AFileThatExistsIsNeitherEmptiedNorWaitedFor)
{
    ZAV::Test::CTempFolder folder;
    const std::string kept(1000, 'k');
    const std::string file = folder.Write("player.save", kept).string();
    ZAV::Test::CLogCapture log;
    // looks counts calls to the wait callback; zero shows no waiting started.
    int looks = 0;
    EXPECT_FALSE(PauseUntilFileRemoved(file, [&] { ++looks; }));
    EXPECT_EQ(folder.Read("player.save"), kept);
    EXPECT_EQ(looks, 0);
    EXPECT_TRUE(log.Contains("The test pause at \"" + file + "\" is not taken: the file exists already."))
        << log.Text();
}

} // namespace
