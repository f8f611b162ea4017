#pragma once

#include "Engine/Config/CommonConfig.h"

#include <string>
#include <vector>

namespace ZAV {

// "streaming_config.xml", read only in streaming mode: interface switches, frame-rate cap,
// forced custom cursor, splash screens and where the log goes.
class SStreamingConfig : public SCommonConfig {
public:
    static constexpr int kDefaultFPS = 60;

    SStreamingConfig() : SCommonConfig(EConfigFormat::Xml) {}

    // Besides the parser's errors, throws the tree's "No such node" error when the root element
    // has no "SplashScreens" element.
    void Load(const boost::filesystem::path& path) override;

    const std::string& GetLogFilePath() const { return logFilePath_; }
    const std::string& GetCachedFilePath() const { return cachedFilePath_; }
    const std::vector<std::string>& GetSplashScreens() const { return splashScreens_; }
    int GetFPS() const { return fps_; }
    bool IsForceCustomCursor() const { return forceCustomCursor_; }
    bool IsLoggingEnabled() const { return loggingEnabled_; }
    bool IsOptionsMenuButtonEnabled() const { return optionsMenuButtonEnabled_; }
    bool IsMusicVolumeEnabled() const { return musicVolumeEnabled_; }
    bool IsAmbientVolumeEnabled() const { return ambientVolumeEnabled_; }
    bool IsSoundVolumeEnabled() const { return soundVolumeEnabled_; }
    bool IsVoiceVolumeEnabled() const { return voiceVolumeEnabled_; }
    bool IsUseCustomCursorEnabled() const { return useCustomCursorEnabled_; }
    bool IsFullscreenEnabled() const { return fullscreenEnabled_; }
    bool IsAspectRatioEnabled() const { return aspectRatioEnabled_; }
    bool IsExternalLinksEnabled() const { return externalLinksEnabled_; }

private:
    std::string logFilePath_;
    std::string cachedFilePath_;
    std::vector<std::string> splashScreens_;
    int fps_ = kDefaultFPS;
    bool forceCustomCursor_ = false;
    bool loggingEnabled_ = true;
    bool optionsMenuButtonEnabled_ = true;
    bool musicVolumeEnabled_ = true;
    bool ambientVolumeEnabled_ = true;
    bool soundVolumeEnabled_ = true;
    bool voiceVolumeEnabled_ = true;
    bool useCustomCursorEnabled_ = true;
    bool fullscreenEnabled_ = true;
    bool aspectRatioEnabled_ = true;
    bool externalLinksEnabled_ = true;
};

} // namespace ZAV
