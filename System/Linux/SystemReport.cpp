#include "System/Linux/SystemReport.h"

#include "FileSystem.h"
#include "Helpers/Log.h"
#include "System/Linux/ScopedSdlVideo.h"
#include "System/Linux/SystemTraits.h"
#include "System/Linux/SystemUtilities.h"

namespace ZAV::System {

namespace {

std::string ModuleFilePathText() { return FS::ToString(GetModuleFilePath()); }

std::string ModuleFolderText() { return FS::ToString(GetModuleFolder()); }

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
    {"Video: ", &GetVideoText},
    {"Monitor: ", &GetMonitorText},
    {"Work area: ", &GetWorkAreaText},
    {"Resolutions: ", &GetResolutionsText},
    {"DPI: ", &GetDpiText},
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

} // namespace

std::span<const SSystemReportTopic> GetSystemReportTopics() { return kTopics; }

void WriteSystemReport() {
    // One connection to the display for all the screen topics, not one per topic.
    const CScopedSdlVideo video;
    CLog& log = CLog::GetInstance();
    for (const auto& topic : kTopics)
        log.WriteLine(topic.label + topic.text());
}

} // namespace ZAV::System
