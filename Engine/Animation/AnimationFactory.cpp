/*
 * Creates engine pictures, either on a texture fetched now or, when the texture is not cached and
 * test mode is off, delay-loaded through the resource manager's queue. The ByPath variants show a
 * whole file as one still frame with its hot spot at the centre.
 */
#include "Engine/Animation/AnimationFactory.h"

#include "Management/ResourceManagement/ResourceManager.h"

namespace ZAV {

namespace {

bool LoadsNow(CResourceManager& resources, bool testMode, const FS::Path& path)
{
    // Test mode and an already cached texture both take the immediate path, so nothing is queued.
    return testMode || resources.IsTextureCached(path);
}

} // namespace

CAnimation* CreateAnimation(CResourceManager& resources, const FS::Path& path, const CAnimation::SRect& rect,
                            int framesCount, float fps)
{
    return new CAnimation(resources, path, resources.GetTexture(path), framesCount, fps, rect);
}

CAnimation* CreateAnimationDelayLoaded(CResourceManager& resources, bool testMode, const FS::Path& path,
                                       const CAnimation::SRect& rect, int framesCount, float fps)
{
    if (LoadsNow(resources, testMode, path))
        return CreateAnimation(resources, path, rect, framesCount, fps);
    return new CAnimation(resources, path, framesCount, fps, rect);
}

CAnimation* CreateAnimationByPath(CResourceManager& resources, const FS::Path& path)
{
    const CAnimation::SRect whole{0.0f, 0.0f, CAnimation::kWholeTexture, CAnimation::kWholeTexture};
    auto* animation = new CAnimation(resources, path, resources.GetTexture(path), 1, 0.0f, whole);
    // The hot spot goes to the centre of the rectangle just resolved from the texture.
    animation->SetHotSpot(animation->GetWidth() * 0.5f, animation->GetHeight() * 0.5f);
    return animation;
}

CAnimation* CreateAnimationByPathDelayLoaded(CResourceManager& resources, bool testMode, const FS::Path& path)
{
    if (LoadsNow(resources, testMode, path))
        return CreateAnimationByPath(resources, path);
    const CAnimation::SRect whole{0.0f, 0.0f, CAnimation::kWholeTexture, CAnimation::kWholeTexture};
    auto* animation = new CAnimation(resources, path, 1, 0.0f, whole);
    // kPlaceholderHotSpot marks the hot spot as unmoved. CentreHotSpotOnLoad centres it once the
    // texture is taken, unless the hot spot was changed first.
    animation->SetHotSpot(CAnimation::kPlaceholderHotSpot, CAnimation::kPlaceholderHotSpot);
    animation->CentreHotSpotOnLoad();
    return animation;
}

} // namespace ZAV
