#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace ZAV {

class CAnimation;

// Widgets own the engine animations handed to them and free them when they are replaced or the
// widget goes. One animation has one owner: handing it to a second one would free it twice.
struct SWidgetAnimationDeleter {
    void operator()(CAnimation* animation) const;
};
using WidgetAnimationPtr = std::unique_ptr<CAnimation, SWidgetAnimationDeleter>;

// Takes the animation over; an animation that another widget owns already is refused with
// std::invalid_argument (a script error when a script asked). Null gives null.
WidgetAnimationPtr AdoptWidgetAnimation(CAnimation* animation);
bool IsWidgetAnimationOwned(const CAnimation* animation);
// Refuses, as AdoptWidgetAnimation would, animations of which one could not be taken (owned
// already, or given twice): a widget taking several checks them all before it takes any, so a
// refusal leaves every one with its giver. Nulls are skipped.
void EnsureWidgetAnimationsAdoptable(std::initializer_list<const CAnimation*> animations);
// The slot takes the animation over and frees the one it held; the same animation again changes
// nothing, and a refused one leaves the slot as it was. Null empties the slot.
void ReplaceWidgetAnimation(WidgetAnimationPtr& slot, CAnimation* animation);

// Multiplies the animation's alpha by the factor (truncated) for one draw and gives the animation
// its own colour back when it goes, so a shared look keeps its state.
class CWidgetAnimationFade {
public:
    CWidgetAnimationFade(CAnimation& animation, float alphaFactor);
    ~CWidgetAnimationFade();
    CWidgetAnimationFade(const CWidgetAnimationFade&) = delete;
    CWidgetAnimationFade& operator=(const CWidgetAnimationFade&) = delete;

private:
    CAnimation& animation_;
    uint32_t savedColor_;
};

} // namespace ZAV
