/*
 * Picks an object's debug highlight colour from the prefix of its name, and switches the area
 * highlight on and off. Switching on saves the picture's colour, and for hidden objects its blend
 * mode. Switching off restores each one only while it still holds the highlight value.
 */
#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/GameObject.h"

#include <array>
#include <string_view>

namespace ZAV {

namespace {

struct SAreaKind {
    std::string_view prefix;
    uint32_t color;
};

// Tested in this order; the first prefix the name starts with wins ("area_ho" before the
// longer names it also begins).
constexpr std::array<SAreaKind, 10> kAreaKinds = {{
    {"area_scene", 0x510000FF},
    {"area_zoom", 0x5100FFFF},
    {"area_ho", 0x51FFFF00},
    {"area_find", 0x5100FF77},
    {"area_apply", 0x5100FF00},
    {"area_click", 0x51FF00FF},
    {"area_note", 0x51FF00FF},
    {"area_bbt", 0x51FF77FF},
    {"area_get", 0x51FFFF00},
    {"area_drop", 0x51FFFF77},
}};
// A name with no listed prefix, such as "button_ok", gets this colour.
constexpr uint32_t kOtherAreaColor = 0x51FF0000;
constexpr uint32_t kHiddenObjectColor = 0xFF008888;

} // namespace

uint32_t GetAreaHighlightColor(const std::string& name)
{
    // This is a linear scan in table order, so for example "area_zoom_2" gets 0x5100FFFF.
    for (const SAreaKind& kind : kAreaKinds)
        if (std::string_view(name).starts_with(kind.prefix))
            return kind.color;
    return kOtherAreaColor;
}

void CGameObject::SetAreaHighlight(bool on, bool hiddenObject)
{
    // A second "on" would overwrite the saved colour with the highlight colour; this early return
    // prevents that. An object without an animation is never marked highlighted.
    if (on == highlighted_ || !animation_)
        return;
    highlighted_ = on;
    if (on) {
        savedColor_ = animation_->GetColor(0);
        if (hiddenObject) {
            savedBlendMode_ = animation_->GetQuad().blend;
            highlightColor_ = kHiddenObjectColor;
            animation_->SetBlendMode(highlightBlendMode_);
        } else {
            highlightColor_ = GetAreaHighlightColor(GetName());
        }
        static_cast<nreSprite&>(*animation_).SetColor(highlightColor_);
        return;
    }
    // A colour or blend that a script set meanwhile stays.
    if (animation_->GetColor(0) == highlightColor_)
        static_cast<nreSprite&>(*animation_).SetColor(savedColor_);
    // The blend is only restored when the caller passes the same hiddenObject flag to the off call
    // as it did to the on call.
    if (hiddenObject && animation_->GetQuad().blend == highlightBlendMode_)
        animation_->SetBlendMode(savedBlendMode_);
}

} // namespace ZAV
