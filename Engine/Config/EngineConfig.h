#pragma once

#include "Engine/Config/CommonConfig.h"

#include <string>

namespace ZAV {

// "config.json" of the program folder: storage folder names, language, edition and build
// switches. Read once while the engine is constructed; nothing changes it afterwards.
class SEngineConfig : public SCommonConfig {
public:
    SEngineConfig() : SCommonConfig(EConfigFormat::Json) {}

    void Load(const boost::filesystem::path& path) override;

    const std::string& GetApplicationFolderName() const { return applicationFolderName_; }
    const std::string& GetStudioFolderName() const { return studioFolderName_; }
    const std::string& GetLocalizationString() const { return localizationString_; }
    bool IsPortalBuild() const { return portalBuild_; }
    bool IsSurveyMode() const { return surveyMode_; }
    bool IsDemoMode() const { return demoMode_; }
    bool IsVarnholtEdition() const { return varnholtEdition_; }
    bool IsHideVEBranding() const { return hideVEBranding_; }

private:
    std::string applicationFolderName_ = "Tarnwick Studios Application";
    std::string studioFolderName_ = "Tarnwick Studios";
    std::string localizationString_ = "EN";
    bool portalBuild_ = false;
    bool surveyMode_ = false;
    bool demoMode_ = false;
    bool varnholtEdition_ = false;
    bool hideVEBranding_ = false;
};

} // namespace ZAV
