#include "System/Linux/SystemReport.h"

#include "System/Linux/SystemTraits.h"
#include "System/Linux/SystemUtilities.h"
#include "Helpers/Log.h"
#include "support/LogCapture.h"
#include "support/OwnProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZAV::System {
namespace {

using Test::CLogCapture;

const std::vector<std::string> kLabels = {
    "System time: ",
    "Computer name: ",
    "User info: ",
    "Operation System: ",
    "System language: ",
    "System locale: ",
    "Endianness: ",
    "Processor: ",
    "Processor features: ",
    "Video: ",
    "Monitor: ",
    "Work area: ",
    "Resolutions: ",
    "DPI: ",
    "Audio: ",
    "Audio playback library: ",
    "Video playback library: ",
    "Memory: ",
    "Mouse: ",
    "Network: ",
    "Loaded modules: ",
    "File path: ",
    "Resource path: ",
};

// The lines of the log after the record marker, without their "HH:MM:SS: " time stamps.
std::vector<std::string> LoggedTexts(const std::string& log)
{
    constexpr size_t kTimeStampLength = 10;
    std::vector<std::string> texts;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() >= kTimeStampLength && line[2] == ':' && line[5] == ':' && line.compare(8, 2, ": ") == 0)
            texts.push_back(line.substr(kTimeStampLength));
    }
    return texts;
}

TEST(SystemReportTest, WritesOneUntaggedLinePerTopicInOrder)
{
    const CLogCapture log;
    WriteSystemReport();
    const std::vector<std::string> texts = LoggedTexts(log.Text());
    ASSERT_GE(texts.size(), kLabels.size()) << log.Text();
    for (size_t index = 0; index < kLabels.size(); ++index)
        EXPECT_EQ(texts[index].rfind(kLabels[index], 0), 0u) << texts[index];
}

// Gathered on a worker, the report still opens the log as one block in its order; a line logged
// while the worker runs comes after it.
TEST(SystemReportTest, TheWorkerWritesTheWholeReportBeforeLinesLoggedMeanwhile)
{
    const CLogCapture log;
    CSystemReportWriter writer;
    CLog::GetInstance().WriteLine("logged meanwhile");
    writer.Wait();
    const std::vector<std::string> texts = LoggedTexts(log.Text());
    ASSERT_EQ(texts.size(), kLabels.size() + 1) << log.Text();
    for (size_t index = 0; index < kLabels.size(); ++index)
        EXPECT_EQ(texts[index].rfind(kLabels[index], 0), 0u) << texts[index];
    EXPECT_EQ(texts.back(), "logged meanwhile");
}

std::string TextA()
{
    return "a";
}
std::string TextB()
{
    return "b";
}
std::string TextC()
{
    return "c";
}
std::string Fails()
{
    throw std::runtime_error("unreadable");
}

// A topic that throws ends the report there, on whichever thread it was gathered; the lines
// before it and the lines logged meanwhile are kept.
TEST(SystemReportTest, AFailingTopicEndsTheWorkersReportThere)
{
    struct SCase {
        const char* name;
        std::vector<SSystemReportTopic> topics;
        std::vector<std::string> expected;
    };
    const SCase cases[] = {
        {"all gathered", {{"A: ", &TextA}, {"B: ", &TextB, true}, {"C: ", &TextC}}, {"A: a", "B: b", "C: c"}},
        {"worker topic fails", {{"A: ", &TextA, true}, {"F: ", &Fails}, {"C: ", &TextC, true}}, {"A: a"}},
        {"screen topic fails", {{"A: ", &TextA}, {"F: ", &Fails, true}, {"C: ", &TextC}}, {"A: a"}},
        {"first topic fails", {{"F: ", &Fails}, {"B: ", &TextB, true}}, {}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        const CLogCapture log;
        {
            const CSystemReportWriter writer(test.topics);
            CLog::GetInstance().WriteLine("after");
        }
        std::vector<std::string> expected = test.expected;
        expected.push_back("after");
        EXPECT_EQ(LoggedTexts(log.Text()), expected) << log.Text();
    }
}

TEST(SystemReportTest, TopicsKeepTheirOrder)
{
    std::vector<std::string> labels;
    for (const auto& topic : GetSystemReportTopics())
        labels.emplace_back(topic.label);
    EXPECT_EQ(labels, kLabels);
}

TEST(SystemReportTest, VideoTopicComesFromTheGraphicsProvider)
{
    SetGraphicsAdapterInfoProvider({});
    EXPECT_EQ(GetVideoText(), "unknown");

    SetGraphicsAdapterInfoProvider([] {
        return std::optional<SGraphicsAdapterInfo>(
            SGraphicsAdapterInfo{"Mesa", "llvmpipe", "3.3 (Core Profile)", 8192});
    });
    EXPECT_EQ(GetVideoText(),
              "llvmpipe, GL Vendor: Mesa, Version: 3.3 (Core Profile), MaxTextureSize (8192,8192), "
              "NonSquareTexturesAllowed: true, NonPower2TextureSizeAllowed: true");

    SetGraphicsAdapterInfoProvider([] { return std::optional<SGraphicsAdapterInfo>(); });
    EXPECT_EQ(GetVideoText(), "unknown");
    SetGraphicsAdapterInfoProvider({});
}

// The game's own audio device answers for the audio library once it has opened; until then the
// report waits for it instead of opening a device of its own. The answer is settled once for the
// process: the case has a process of its own, where no device announced it yet.
TEST(SystemReportTest, AudioLibraryTopicWaitsForTheGamesAnnouncedDevice)
{
    ZAV_RUN_IN_OWN_PROCESS();
    using namespace std::chrono_literals;
    const std::string gameText = "Version: 1.1 the game's. Renderer: its device. Vendor: its library.";
    ExpectGameAudioLibraryText();
    std::future<std::string> asked = std::async(std::launch::async, &GetAudioLibraryText);
    EXPECT_EQ(asked.wait_for(50ms), std::future_status::timeout);
    ShareGameAudioLibraryText(gameText);
    EXPECT_EQ(asked.get(), gameText);
}

TEST(SystemReportTest, LoadedModulesBeginWithTheProgramAndEndWithASeparator)
{
    const std::string modules = GetLoadedModulesText();
    EXPECT_EQ(modules.rfind(GetModuleFilePath().string() + ", ", 0), 0u) << modules;
    EXPECT_NE(modules.find("libc.so"), std::string::npos) << modules;
    EXPECT_EQ(modules.substr(modules.size() - 2), ", ");
}

} // namespace
} // namespace ZAV::System
