#pragma once

#include "Engine/Animation/Animation.h"

namespace ZAV {

// The ways engine animations are made. The caller owns the result. Delay-loaded ones are made
// loaded when the resource manager already has the texture, or in the engine's test mode.

// Frames of the rectangle's size from the rectangle on, at fps frames per second.
CAnimation* CreateAnimation(CResourceManager& resources, const FS::Path& path, const CAnimation::SRect& rect,
                            int framesCount, float fps);
CAnimation* CreateAnimationDelayLoaded(CResourceManager& resources, bool testMode, const FS::Path& path,
                                       const CAnimation::SRect& rect, int framesCount, float fps);
// The whole picture as one still frame, its hot spot at the centre.
CAnimation* CreateAnimationByPath(CResourceManager& resources, const FS::Path& path);
// Until the texture comes the size is unknown: the hot spot is (0.5, 0.5) until then.
CAnimation* CreateAnimationByPathDelayLoaded(CResourceManager& resources, bool testMode, const FS::Path& path);

} // namespace ZAV
