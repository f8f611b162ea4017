#include "System/Linux/SystemReport.h"

#include "FileSystem.h"
#include "Helpers/Log.h"
#include "System/Linux/CrashSignalHandler.h"
#include "System/Linux/ScopedSdlVideo.h"
#include "System/Linux/SystemTraits.h"
#include "System/Linux/SystemUtilities.h"

#include <optional>

namespace ZAV::System {

namespace {

std::string ModuleFilePathText()
{
    return FS::ToString(GetModuleFilePath());
}

std::string ModuleFolderText()
{
    return FS::ToString(GetModuleFolder());
}

constexpr SSystemReportTopic kTopics[] = {
    {"System time: ", &GetDateTimeString},
    {"Computer name: ", &GetComputerNameText},
    {"User info: ", &GetUserInfoText},
    {"Operation System: ", &GetOperatingSystemText},
    {"System language: ", &GetSystemLanguageText},
    {"System locale: ", &GetSystemLocaleText},
    {"Endianness: ", &GetEndiannessText},
    {"Processor: ", &GetProcessorText},
    {"Processor features: ", &GetProcessorFeaturesText},
    {"Video: ", &GetVideoText, true},
    {"Monitor: ", &GetMonitorText, true},
    {"Work area: ", &GetWorkAreaText, true},
    {"Resolutions: ", &GetResolutionsText, true},
    {"DPI: ", &GetDpiText, true},
    {"Audio: ", &GetAudioText},
    {"Audio playback library: ", &GetAudioLibraryText},
    {"Video playback library: ", &GetVideoLibraryText},
    {"Memory: ", &GetMemoryText},
    {"Mouse: ", &GetMouseText},
    {"Network: ", &GetNetworkText},
    {"Loaded modules: ", &GetLoadedModulesText},
    {"File path: ", &ModuleFilePathText},
    {"Resource path: ", &ModuleFolderText},
};

// The graphics driver's probe leaves the calling thread when its provider allows it.
bool OnCallingThread(const SSystemReportTopic& topic)
{
    return topic.screen && (topic.text != &GetVideoText || !IsGraphicsAdapterInfoProviderThreadFree());
}

// The texts of the report, gathered in two parts; the first topic that failed ends it.
struct SGatheredReport {
    std::vector<std::optional<std::string>> texts;
    size_t failedAt;

    explicit SGatheredReport(size_t count) : texts(count), failedAt(count) {}

    void Gather(std::span<const SSystemReportTopic> topics, bool callingThread)
    {
        for (size_t index = 0; index < topics.size() && index < failedAt; ++index) {
            if (OnCallingThread(topics[index]) != callingThread)
                continue;
            try {
                texts[index] = topics[index].label + topics[index].text();
            } catch (...) {
                failedAt = index;
            }
        }
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (size_t index = 0; index < failedAt && texts[index]; ++index)
            lines.push_back(*texts[index]);
        return lines;
    }
};

} // namespace

std::span<const SSystemReportTopic> GetSystemReportTopics()
{
    return kTopics;
}

void WriteSystemReport()
{
    // One connection to the display for all the screen topics, not one per topic.
    const CScopedSdlVideo video;
    CLog& log = CLog::GetInstance();
    for (const auto& topic : kTopics)
        log.WriteLine(topic.label + topic.text());
}

CSystemReportWriter::CSystemReportWriter(std::span<const SSystemReportTopic> topics)
{
    auto report = std::make_shared<SGatheredReport>(topics.size());
    {
        const CScopedSdlVideo video;
        report->Gather(topics, true);
    }
    CLog::GetInstance().ReserveLines();
    BeginPendingLogLines();
    try {
        worker_ = std::thread([report, topics] {
            PrepareThreadForCrashReports();
            report->Gather(topics, false);
            try {
                CLog::GetInstance().WriteReservedLines(report->Lines());
            } catch (...) {
                // The game runs on with the report it could write.
            }
            EndPendingLogLines();
        });
    } catch (...) {
        // No thread to be had: the report is written here.
        report->Gather(topics, false);
        CLog::GetInstance().WriteReservedLines(report->Lines());
        EndPendingLogLines();
    }
}

CSystemReportWriter::~CSystemReportWriter()
{
    Wait();
}

void CSystemReportWriter::Wait()
{
    if (!worker_.joinable())
        return;
    // A worker waiting for the game's GL context would wait for one that will not come now.
    GiveUpGraphicsAdapterInfo();
    worker_.join();
}

} // namespace ZAV::System
