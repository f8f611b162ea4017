/*
 * Fills the engine settings from the loaded JSON tree. Each key falls back to the value the field
 * already holds, so a missing key keeps the built-in default.
 */
#include "Engine/Config/EngineConfig.h"

namespace ZAV {

void SEngineConfig::Load(const boost::filesystem::path& path)
{
    // The base Load must run first, since it replaces the shared tree that the reads below come
    // from.
    SCommonConfig::Load(path);
    applicationFolderName_ = GetString("application_folder_name", applicationFolderName_);
    studioFolderName_ = GetString("studio_folder_name", studioFolderName_);
    localizationString_ = GetString("localization_string", localizationString_);
    portalBuild_ = GetBool("is_portal_build", portalBuild_);
    surveyMode_ = GetBool("is_survey_mode", surveyMode_);
    demoMode_ = GetBool("is_demo_mode", demoMode_);
    varnholtEdition_ = GetBool("is_ve", varnholtEdition_);
    hideVEBranding_ = GetBool("is_hide_ve_branding", hideVEBranding_);
}

} // namespace ZAV
