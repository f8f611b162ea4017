/*
 * Pauses background loading for as long as the scope lives and restores the earlier flag in the
 * destructor; when the animation services have no resource manager, both ends do nothing.
 */
#include "Engine/Screens/ScreenLoadingScope.h"

#include "Engine/Animation/AnimationServices.h"
#include "Management/ResourceManagement/ResourceManager.h"

namespace ZAV {

CScreenLoadingScope::CScreenLoadingScope() : resources_(GetAnimationServices().resources)
{
    if (!resources_)
        return;
    previous_ = resources_->IsBackgroundLoadingPaused();
    resources_->SetBackgroundLoadingPaused(true);
}

CScreenLoadingScope::~CScreenLoadingScope()
{
    if (resources_)
        resources_->SetBackgroundLoadingPaused(previous_);
}

} // namespace ZAV
