#include "Engine/Widgets/WidgetAnimation.h"

#include "Engine/Animation/Animation.h"
#include "Graphic/DrawingUtilities.h"

#include <stdexcept>
#include <unordered_set>

namespace ZAV {

namespace {

// Main thread only, like the widgets.
std::unordered_set<const CAnimation*>& OwnedAnimations()
{
    static std::unordered_set<const CAnimation*> owned;
    return owned;
}

} // namespace

void SWidgetAnimationDeleter::operator()(CAnimation* animation) const
{
    OwnedAnimations().erase(animation);
    delete animation;
}

WidgetAnimationPtr AdoptWidgetAnimation(CAnimation* animation)
{
    if (animation == nullptr)
        return nullptr;
    if (!OwnedAnimations().insert(animation).second)
        throw std::invalid_argument("the animation belongs to another widget already; give each its own copy");
    return WidgetAnimationPtr(animation);
}

bool IsWidgetAnimationOwned(const CAnimation* animation)
{
    return OwnedAnimations().count(animation) != 0;
}

void ReplaceWidgetAnimation(WidgetAnimationPtr& slot, CAnimation* animation)
{
    // Adopting first: the same animation again would otherwise be freed while the slot holds it.
    if (animation != slot.get())
        slot = AdoptWidgetAnimation(animation);
}

CWidgetAnimationFade::CWidgetAnimationFade(CAnimation& animation, float alphaFactor)
    : animation_(animation), savedColor_(animation.GetColor(0))
{
    // The sprite's own colour setter: the animation's takes hexadecimal text.
    static_cast<nreSprite&>(animation_).SetColor(ScaleAlpha(savedColor_, alphaFactor));
}

CWidgetAnimationFade::~CWidgetAnimationFade()
{
    static_cast<nreSprite&>(animation_).SetColor(savedColor_);
}

} // namespace ZAV
