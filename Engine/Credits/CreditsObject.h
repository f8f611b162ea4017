#pragma once

#include "Engine/Object/EndActions.h"
#include "Engine/Object/Object.h"
#include "Helpers/RunRanges.h"
#include "core/nreMath.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>

namespace ZAV {

class CAnimation;
class nreFont;

// The game's credits scrolling upward through a rectangle: up to three logos, then the credit
// groups of the string tables (a caption "CREDITS_..." with its names "CREDITS_..._1", "_2", ...),
// then a footer line. Once the footer has left the rectangle's top the roll starts again from
// the bottom (cyclic) or runs its end actions every frame (not cyclic). With speed 0 it is a
// static page of logos and footer. The roll is drawn at the coordinates of its rectangle: the
// object's own position and angle do not move it, its opacity fades everything and its screen
// scale scales the texts. Logos and fonts that were not given are left out.
//
// A game that keeps several languages in one string table under a prefix per language ("EN_",
// "RU_") gives the roll the current one as its key prefix: the roll then reads
// "RU_CREDITS_PRODUCER", "RU_CREDITS_PRODUCER_1", ..., "RU_CREDITS_FOOTER". Without a prefix it
// reads the keys as they are.
class CCreditsObject : public CObject {
public:
    using FontPtr = std::shared_ptr<nreFont>;

    static constexpr float kDefaultSpeed = 50.0f;
    // Pixels per second: the default speed times a run's speed factor, so that the roll reaches
    // its end; 0 shows a still page.
    static constexpr SRunRange kSpeedRange{kDefaultSpeed * kSlowestRunSpeed, kDefaultSpeed* kFastestRunSpeed,
                                           true};
    static constexpr uint32_t kDefaultTextColor = 0xFFFFFFFF;

    CCreditsObject();
    ~CCreditsObject() override;

    void Update(float dt, InputContext& input) override;
    void Render() override;

    // Clips the roll to the rectangle and puts the content at its bottom, or for a static page
    // the footer line 160 pixels below its middle.
    void SetRect(float x, float y, float width, float height);
    void SetSpeed(float speed);
    void SetCyclic(bool cyclic) { cyclic_ = cyclic; }
    // Fonts by descriptor name from the engine's font cache.
    void SetGroupsFontName(const std::string& name);
    void SetNamesFontName(const std::string& name);
    void SetGroupsFont(FontPtr font) { groupsFont_ = std::move(font); }
    void SetNamesFont(FontPtr font) { namesFont_ = std::move(font); }
    // Eight hexadecimal digits, alpha first.
    void SetGroupTextColor(const std::string& argb);
    void SetNameTextColor(const std::string& argb);
    // The roll takes the animation over (null leaves the place empty), deletes the one it held
    // there, and plays it from the start of its direction.
    void SetCompanyLogoAnimation(CAnimation* animation, float scale);
    void SetGameLogoAnimation(CAnimation* animation, float scale);
    // The edition's logo.
    void SetVEAnimation(CAnimation* animation, float scale);
    // Put before every key the roll reads; the footer is read again at once.
    void SetKeyPrefix(const std::string& prefix);
    const std::string& GetKeyPrefix() const { return keyPrefix_; }

    CEndActions& GetEndActions() { return endActions_; }

    float GetPosition() const { return position_; }
    float GetSpeed() const { return speed_; }
    bool IsCyclic() const { return cyclic_; }
    const nreRect& GetRect() const { return rect_; }
    uint32_t GetGroupTextColor() const { return groupTextColor_; }
    uint32_t GetNameTextColor() const { return nameTextColor_; }
    const FontPtr& GetGroupsFont() const { return groupsFont_; }
    const FontPtr& GetNamesFont() const { return namesFont_; }

private:
    struct SLogo {
        std::unique_ptr<CAnimation> animation;
        float scale = 1.0f;
    };

    void SetLogo(SLogo& logo, CAnimation* animation, float scale);
    // The height the logo takes above the content when the roll starts again.
    static float ScaledHeight(SLogo& logo);
    void RenderLogos(float centreX, uint32_t color);
    // Draws every group that has names from y on; the y below the last one.
    float RenderGroups(float centreX, float y, float textScale, uint32_t groupColor, uint32_t nameColor);
    float Top() const;
    float Bottom() const;

    std::string footer_;
    std::string keyPrefix_;
    nreRect rect_;
    SLogo companyLogo_;
    SLogo gameLogo_;
    SLogo editionLogo_;
    CEndActions endActions_;
    FontPtr groupsFont_;
    FontPtr namesFont_;
    uint32_t groupTextColor_ = kDefaultTextColor;
    uint32_t nameTextColor_ = kDefaultTextColor;
    float speed_ = kDefaultSpeed;
    float position_ = 0.0f;
    // Just below the footer as the last drawing placed it; the roll cannot end before a drawing.
    float endPosition_ = FLT_MAX;
    bool cyclic_ = true;
};

// Makes a roll and hands it to the engine's object manager; null without one.
CCreditsObject* CreateCreditsObject();

} // namespace ZAV
