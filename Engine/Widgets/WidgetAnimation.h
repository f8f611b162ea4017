#pragma once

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

} // namespace ZAV
