/*
 * Tracks which animations widgets own and refuses a second owner. AdoptWidgetAnimation checks an
 * animation, records it in one shared set and tags it with the engine owner "a widget". The smart
 * pointer it returns deletes through SWidgetAnimationDeleter, which first removes the animation
 * from the set. CWidgetAnimationFade scales a sprite's alpha for as long as it lives and puts the
 * colour back when it is destroyed.
 */
#include "Engine/Widgets/WidgetAnimation.h"

#include "Engine/Animation/Animation.h"
#include "Graphic/DrawingUtilities.h"
#include "Helpers/NeverDestroyed.h"
#include "Scripting/Binding/LiveObject.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace ZAV {

namespace {

// How the other takers' refusals and DeleteAnimation name a widget owner.
constexpr const char* kWidgetOwner = "a widget";

// Main thread only, like the widgets.
std::unordered_set<const CAnimation*>& OwnedAnimations()
{
    // A function-local static, created on first use.
    static CNeverDestroyed<std::unordered_set<const CAnimation*>> owned;
    return *owned;
}

void EnsureWidgetAnimationAdoptable(const CAnimation& animation)
{
    const std::string& owner = Lua::EngineOwnerOf(animation);
    // An animation counts as a widget's if it is in the set or carries the widget owner tag. Any
    // other non-empty owner is named in the refusal, and an empty owner means the animation is
    // free.
    if (IsWidgetAnimationOwned(&animation) || owner == kWidgetOwner)
        throw std::invalid_argument("the animation belongs to another widget already; give each its own copy");
    if (!owner.empty())
        throw std::invalid_argument("the animation belongs to " + owner + " already; give each its own copy");
}

} // namespace

void SWidgetAnimationDeleter::operator()(CAnimation* animation) const
{
    // Erased before the delete so the set never holds a freed address that a new animation could
    // reuse and so look owned.
    OwnedAnimations().erase(animation);
    delete animation;
}

// Every animation in the list is checked before any is adopted. Nulls are skipped, so several
// nulls may appear, but {a, nullptr, a} throws.
void EnsureWidgetAnimationsAdoptable(std::initializer_list<const CAnimation*> animations)
{
    for (auto animation = animations.begin(); animation != animations.end(); ++animation) {
        if (*animation == nullptr)
            continue;
        EnsureWidgetAnimationAdoptable(**animation);
        if (std::find(std::next(animation), animations.end(), *animation) != animations.end())
            throw std::invalid_argument("the same animation is given twice; give each its own copy");
    }
}

WidgetAnimationPtr AdoptWidgetAnimation(CAnimation* animation)
{
    // Null gives an empty pointer and records nothing. The check that follows throws before any
    // state changes.
    if (animation == nullptr)
        return nullptr;
    EnsureWidgetAnimationAdoptable(*animation);
    OwnedAnimations().insert(animation);
    Lua::SetEngineOwner(*animation, kWidgetOwner);
    return WidgetAnimationPtr(animation);
}

bool IsWidgetAnimationOwned(const CAnimation* animation)
{
    return OwnedAnimations().count(animation) != 0;
}

// If adoption throws, the slot keeps its old animation. A null animation empties the slot, and the
// deleter frees the old one.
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
    // Nested fades on one animation must end in reverse order; otherwise a faded colour is left
    // behind.
    static_cast<nreSprite&>(animation_).SetColor(savedColor_);
}

} // namespace ZAV
