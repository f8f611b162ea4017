#pragma once

#include <functional>
#include <optional>
#include <string>

// The texts of the system report, one function per topic. A topic Linux cannot tell says
// "unknown"; a part of a topic that cannot be read stays empty, 0 or at its stated default.
namespace ZAV::System {

constexpr const char* kUnknownText = "unknown";

// What the graphics driver says about itself; filled from a GL context.
struct SGraphicsAdapterInfo {
    std::string vendor;
    std::string renderer;
    std::string version;
    int maxTextureSize = 0;
};

// The report is written while the engine is constructed, before its window and GL context
// exist: whoever can open a GL context installs a provider (nullopt when it cannot).
using GraphicsAdapterInfoProvider = std::function<std::optional<SGraphicsAdapterInfo>()>;
// A provider that needs nothing of SDL (it waits for the game's own context, or opens a display
// connection of its own) may be asked from another thread: then the report gathers the topic on
// its worker (anyThread). A provider that waits is told by giveUp to answer at once, when the
// report must end (GiveUpGraphicsAdapterInfo).
void SetGraphicsAdapterInfoProvider(GraphicsAdapterInfoProvider provider, bool anyThread = false,
                                    std::function<void()> giveUp = {});
void GiveUpGraphicsAdapterInfo();
bool IsGraphicsAdapterInfoProviderThreadFree();

// The game's own audio device tells the report what the audio library says of itself, read on
// its context once it is open: the report then opens no device of its own beside it (a second
// device costs tens of milliseconds of start, and a second connection to a sound server). The
// game announces it before the report starts; a device that did not open shares none, and the
// report asks the library itself, as it does when nothing was announced.
void ExpectGameAudioLibraryText();
void ShareGameAudioLibraryText(const std::optional<std::string>& text);
// What the audio library of the context current on the calling thread says of itself.
std::string AudioLibraryTextOfCurrentContext();

// The version ("major.minor") of the video clip player, set by the player's module.
void SetVideoLibraryVersion(const std::string& version);

std::string GetComputerNameText();
std::string GetUserInfoText();
std::string GetOperatingSystemText();
std::string GetSystemLanguageText();
std::string GetSystemLocaleText();
std::string GetEndiannessText();
std::string GetProcessorText();
std::string GetProcessorFeaturesText();
std::string GetVideoText();
std::string GetMonitorText();
std::string GetWorkAreaText();
std::string GetResolutionsText();
std::string GetDpiText();
std::string GetAudioText();
std::string GetAudioLibraryText();
std::string GetVideoLibraryText();
std::string GetMemoryText();
std::string GetMouseText();
std::string GetNetworkText();
std::string GetLoadedModulesText();

// The kernel's major and minor version; both 0 and false when they cannot be read.
bool GetOsVersion(int& major, int& minor);
// Whether OpenAL can open the default output device.
bool HasWaveOutDevice();

} // namespace ZAV::System
