/*
 * Reads the streaming settings from the XML tree by dotted paths under the root element
 * StreamingServiceConfiguration, with the interface switches one level deeper. Each missing key
 * keeps the field's current value.
 */
#include "Engine/Config/StreamingConfig.h"

namespace ZAV {

namespace {

constexpr const char* kRoot = "StreamingServiceConfiguration.";
constexpr const char* kInterface = "StreamingServiceConfiguration.UserInterfaceConfiguration.";

// RootKey("FPS") gives "StreamingServiceConfiguration.FPS".
std::string RootKey(const char* name)
{
    return std::string(kRoot) + name;
}

std::string InterfaceKey(const char* name)
{
    return std::string(kInterface) + name;
}

} // namespace

void SStreamingConfig::Load(const boost::filesystem::path& path)
{
    SCommonConfig::Load(path);
    optionsMenuButtonEnabled_ = GetBool(InterfaceKey("OptionsMenuButtonEnabled"), optionsMenuButtonEnabled_);
    musicVolumeEnabled_ = GetBool(InterfaceKey("MusicVolumeEnabled"), musicVolumeEnabled_);
    ambientVolumeEnabled_ = GetBool(InterfaceKey("AmbientVolumeEnabled"), ambientVolumeEnabled_);
    soundVolumeEnabled_ = GetBool(InterfaceKey("SoundVolumeEnabled"), soundVolumeEnabled_);
    voiceVolumeEnabled_ = GetBool(InterfaceKey("VoiceVolumeEnabled"), voiceVolumeEnabled_);
    useCustomCursorEnabled_ = GetBool(InterfaceKey("UseCustomCursorEnabled"), useCustomCursorEnabled_);
    fullscreenEnabled_ = GetBool(InterfaceKey("FullscreenEnabled"), fullscreenEnabled_);
    aspectRatioEnabled_ = GetBool(InterfaceKey("AspectRatioEnabled"), aspectRatioEnabled_);
    externalLinksEnabled_ = GetBool(InterfaceKey("ExternalLinksEnabled"), externalLinksEnabled_);
    // An FPS text that is not a number does not convert, so the current value is kept, which is 60
    // by default.
    fps_ = GetInteger(RootKey("FPS"), fps_);
    forceCustomCursor_ = GetBool(RootKey("ForceCustomCursor"), forceCustomCursor_);
    // Unlike the other reads, this one throws when the element is absent; an empty element keeps
    // the current list.
    splashScreens_ = GetStringList(RootKey("SplashScreens"), splashScreens_);
    // Logs is a nested element, so the dotted path goes one level further down.
    loggingEnabled_ = GetBool(RootKey("Logs.LoggingEnabled"), loggingEnabled_);
    logFilePath_ = GetString(RootKey("Logs.LogFilePath"), logFilePath_);
    cachedFilePath_ = GetString(RootKey("Logs.CachedFilePath"), cachedFilePath_);
}

} // namespace ZAV
