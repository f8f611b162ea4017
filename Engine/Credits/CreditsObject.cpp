/*
 * Scrolls the credits. Update lowers position_ at speed_ pixels per second, then restarts or ends
 * the roll once the last drawing's footer bottom has passed the rectangle's top. Render draws the
 * logos above position_, then each group of names and the footer below it, and records that footer
 * bottom in endPosition_. Texts come from the credits services' string manager under keyPrefix_
 * and fonts from its resource manager; missing services, fonts or logos leave their part out. Each
 * drawing restores the fonts' colour, spacing and scale afterwards.
 */
#include "Engine/Credits/CreditsObject.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Credits/CreditsServices.h"
#include "Engine/Object/ObjectFactory.h"
#include "Graphic/DrawingUtilities.h"
#include "Helpers/Log.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Strings/StringManager.h"
#include "Strings/StringUtils.h"
#include "helpers/nreFont.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ZAV {

namespace {

constexpr const char* kCreditsObjectModule = ZAV_LOG_MODULE("Engine/Credits/CreditsObject");
constexpr const char* kFooterKey = "CREDITS_FOOTER";

// The groups in the order the roll shows them.
constexpr std::array<const char*, 53> kGroupKeys = {
    "CREDITS_PROJECT_MANAGERS",
    "CREDITS_CHIEF_TECHNOLOGY_OFFICER",
    "CREDITS_CREATIVE_DIRECTOR",
    "CREDITS_PRODUCER",
    "CREDITS_SCENARIO",
    "CREDITS_GAME_DESIGN",
    "CREDITS_LEAD_PROGRAMMER",
    "CREDITS_PROGRAMMING",
    "CREDITS_ART_DIRECTOR",
    "CREDITS_LEAD_ARTIST",
    "CREDITS_ARTISTS",
    "CREDITS_CONCEPT_ARTISTS",
    "CREDITS_LEAD_ANIMATOR",
    "CREDITS_ANIMATORS",
    "CREDITS_3D_ARTIST_ANIMATION",
    "CREDITS_MUSIC_SOUND",
    "CREDITS_COMPOSER",
    "CREDITS_VOICE_OVER_CASTING",
    "CREDITS_QUALITY_ASSURANCE",
    "CREDITS_SPECIAL_THANKS",
    "CREDITS_PRODUCTION_GROUP",
    "CREDITS_PRODUCTION_EXECUTIVE_PRODUCER",
    "CREDITS_PRODUCTION_SENIOR_GAME_PRODUCER",
    "CREDITS_PRODUCTION_SENIOR_GAME_PRODUCERS",
    "CREDITS_PRODUCTION_SENIOR_GAME_PRODUCTION_MANAGER",
    "CREDITS_PRODUCTION_GAME_PRODUCTION_MANAGERS",
    "CREDITS_PRODUCTION_ASSOCIATE_MANAGER_GAME_PRODUCTION",
    "CREDITS_PRODUCTION_LEAD_GAME_PRODUCER",
    "CREDITS_PRODUCTION_PRODUCERS",
    "CREDITS_PRODUCTION_SUPPORTING_PRODUCERS",
    "CREDITS_PRODUCTION_SPECIAL_THANKS",
    "CREDITS_PRODUCTION_NARRATIVE_DESIGN",
    "CREDITS_PRODUCTION_LEAD_NARRATIVE_DESIGNER",
    "CREDITS_PRODUCTION_ASSOCIATE_MANAGER_NARRATIVE_DESIGN",
    "CREDITS_PRODUCTION_LEAD_NARRATIVE_DESIGNER_AND_BETA_WRITER",
    "CREDITS_PRODUCTION_NARRATIVE_DESIGN_MANAGER",
    "CREDITS_PRODUCTION_NARRATIVE_DESIGNERS",
    "CREDITS_PRODUCTION_BETA_WRITER_EDITOR",
    "CREDITS_PRODUCTION_BETA_WRITER",
    "CREDITS_PRODUCTION_SENIOR_STRATEGY_GUIDE_EDITOR",
    "CREDITS_PRODUCTION_GUIDE_WRITER_NARRATIVE_ASSISTANT",
    "CREDITS_PRODUCTION_STRATEGY_GUIDE_CREATOR",
    "CREDITS_PRODUCTION_STRATEGY_GUIDE_EDITOR",
    "CREDITS_PRODUCTION_STRATEGY_GUIDE_WRITER",
    "CREDITS_PRODUCTION_QUALITY_ASSURANCE",
    "CREDITS_PRODUCTION_QUALITY_ASSURANCE_SENIOR_DIRECTOR",
    "CREDITS_PRODUCTION_QUALITY_ASSURANCE_SENIOR_MANAGER",
    "CREDITS_PRODUCTION_QUALITY_ASSURANCE_MANAGER",
    "CREDITS_PRODUCTION_QUALITY_ASSURANCE_PROJECT_LEADS",
    "CREDITS_PRODUCTION_QUALITY_ASSURANCE_TESTERS",
    "CREDITS_PRODUCTION_QUALITY_ASSURANCE_LAB_LEAD",
    "CREDITS_PRODUCTION_QUALITY_ASSURANCE_LAB_ASSOCIATE_MANAGER",
    "CREDITS_PRODUCTION_QUALITY_ASSURANCE_LAB_TECHS",
};

// The layout of the roll, in screen pixels whatever the text scale.
constexpr float kStaticPageFooterBelowMiddle = 160.0f;
// Logos are drawn this far above position_, the company's highest: with position_ at 460 they land
// at 80, 330 and 430.
constexpr float kCompanyLogoAbovePosition = 380.0f;
constexpr float kGameLogoAbovePosition = 130.0f;
constexpr float kEditionLogoAbovePosition = 30.0f;
// After a caption y gains 5, then 30 before each name, so the first name sits 35 below its
// caption.
constexpr float kCaptionToNames = 5.0f;
constexpr float kNameSpacing = 30.0f;
// Added after a group's last name, before the next caption.
constexpr float kGroupSpacing = 60.0f;
// The footer is drawn this far below the last group, or below position_ on a static page.
constexpr float kFooterSpacing = 20.0f;

// Logos are tinted white; only their alpha follows the object's opacity.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Without a string manager no key exists, so every group is skipped and the footer is empty.
bool HasText(const std::string& key)
{
    const CStringManager* strings = GetCreditsServices().strings;
    return strings != nullptr && strings->HasString(key);
}

std::string Text(const std::string& key)
{
    const CStringManager* strings = GetCreditsServices().strings;
    return strings != nullptr ? strings->GetString(key) : std::string();
}

// For example, "CREDITS_PRODUCER" and 2 give "CREDITS_PRODUCER_2".
std::string NameKey(const std::string& groupKey, int number)
{
    return groupKey + "_" + std::to_string(number);
}

// A null result leaves the text of that font undrawn.
CCreditsObject::FontPtr FontNamed(const std::string& name)
{
    CResourceManager* resources = GetCreditsServices().resources;
    if (resources == nullptr) {
        ReportError(kCreditsObjectModule,
                    "The credits font " + name + " cannot be loaded before the resource manager exists.");
        return nullptr;
    }
    return resources->GetFont(name);
}

// Draws centred text in one colour and scale when the font is there.
void DrawCentred(nreFont* font, uint32_t color, float scale, float x, float y, const std::string& text)
{
    if (font == nullptr)
        return;
    // Colour and scale are set for every string because the groups' font draws captions and the
    // footer in different colours.
    font->SetColor(color);
    font->SetScale(scale);
    font->Render(x, y, ALIGN_CENTER, text);
}

// The settings a drawing changes, put back once the roll has drawn.
class CFontSettings {
public:
    // Captures colour, spacing and scale so the destructor can restore them after the roll's
    // drawing; a null font is left alone.
    explicit CFontSettings(nreFont* font) : font_(font)
    {
        if (font_ != nullptr) {
            color_ = font_->GetColor();
            spacing_ = font_->GetSpacing();
            scale_ = font_->GetScale();
        }
    }
    ~CFontSettings()
    {
        if (font_ != nullptr) {
            font_->SetScale(scale_);
            font_->SetSpacing(spacing_);
            font_->SetColor(color_);
        }
    }
    CFontSettings(const CFontSettings&) = delete;
    CFontSettings& operator=(const CFontSettings&) = delete;

private:
    nreFont* font_;
    uint32_t color_ = 0;
    float spacing_ = 1.0f;
    float scale_ = 1.0f;
};

} // namespace

// The footer is read without a prefix; SetKeyPrefix reads it again.
CCreditsObject::CCreditsObject() : footer_(Text(kFooterKey))
{
}

CCreditsObject::~CCreditsObject() = default;

void CCreditsObject::SetKeyPrefix(const std::string& prefix)
{
    keyPrefix_ = prefix;
    footer_ = Text(keyPrefix_ + kFooterKey);
}

void CCreditsObject::SetRect(float x, float y, float width, float height)
{
    rect_ = nreRect(x, y, x + width, y + height);
    SetClippingRect(x, y, width, height);
    // A moving roll starts at the rectangle's bottom edge and rises into view, while a static page
    // is placed near the middle. With y 0 and height 600, moving gives 600 and static gives 300 +
    // 160 = 460, with the footer drawn at 480.
    position_ = speed_ != 0.0f ? Bottom() : (rect_.y1 + rect_.y2) * 0.5f + kStaticPageFooterBelowMiddle;
}

void CCreditsObject::SetGroupsFontName(const std::string& name)
{
    groupsFont_ = FontNamed(name);
}

void CCreditsObject::SetNamesFontName(const std::string& name)
{
    namesFont_ = FontNamed(name);
}

void CCreditsObject::SetGroupTextColor(const std::string& argb)
{
    groupTextColor_ = static_cast<uint32_t>(HexStringToInt(argb));
}

void CCreditsObject::SetNameTextColor(const std::string& argb)
{
    nameTextColor_ = static_cast<uint32_t>(HexStringToInt(argb));
}

void CCreditsObject::SetCompanyLogoAnimation(CAnimation* animation, float scale)
{
    SetLogo(companyLogo_, animation, scale);
}

void CCreditsObject::SetGameLogoAnimation(CAnimation* animation, float scale)
{
    SetLogo(gameLogo_, animation, scale);
}

void CCreditsObject::SetVEAnimation(CAnimation* animation, float scale)
{
    SetLogo(editionLogo_, animation, scale);
}

// An animation owned by another logo is released there first, so a single object never has two
// owners deleting it.
void CCreditsObject::SetLogo(SLogo& logo, CAnimation* animation, float scale)
{
    // The same animation handed in again, here or for another logo, must not be deleted while
    // the roll still shows it: it moves instead.
    for (SLogo* other : {&companyLogo_, &gameLogo_, &editionLogo_})
        if (other != &logo && animation != nullptr && other->animation.get() == animation)
            static_cast<void>(other->animation.release());
    // Handing in the animation this place already holds keeps it instead of deleting it.
    if (logo.animation.get() != animation)
        logo.animation.reset(animation);
    logo.scale = scale;
    if (animation != nullptr)
        animation->Play();
}

float CCreditsObject::ScaledHeight(SLogo& logo)
{
    if (!logo.animation)
        return 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Only the frame's height matters, scaled by the logo's scale: 200 at 0.5 gives 100.
    logo.animation->GetFrameRect(x, y, width, height);
    return height * logo.scale;
}

float CCreditsObject::Top() const
{
    // Min and max keep Top and Bottom right even for a rectangle given with a negative height.
    return std::min(rect_.y1, rect_.y2);
}

void CCreditsObject::SetSpeed(float speed)
{
    // Only a speed that IsInRunRange accepts is stored; otherwise the previous speed stays.
    if (IsInRunRange(speed, kSpeedRange, kCreditsObjectModule, GetName(), "speed"))
        speed_ = speed;
}

float CCreditsObject::Bottom() const
{
    return std::max(rect_.y1, rect_.y2);
}

void CCreditsObject::Update(float dt, InputContext&)
{
    // y grows downward, so lowering position_ moves everything up: speed 50 over 0.02 s moves it
    // one pixel.
    position_ -= speed_ * dt;
    for (SLogo* logo : {&companyLogo_, &gameLogo_, &editionLogo_})
        if (logo->animation)
            logo->animation->Update(dt);

    // endPosition_ is the footer's bottom from the last drawing, FLT_MAX before any, so the roll
    // runs until that bottom passes above the rectangle's top.
    if (endPosition_ >= Top())
        return;
    if (!cyclic_) {
        // Nothing resets position_ here, so the end actions run again on every following frame.
        endActions_.InvokeAll(this);
        return;
    }
    // Restarts below the bottom by the logos' summed heights: a bottom of 600 with logos 100 and
    // 80 high and no edition logo gives 780.
    position_ = Bottom() + ScaledHeight(companyLogo_) + ScaledHeight(gameLogo_) + ScaledHeight(editionLogo_);
}

void CCreditsObject::Render()
{
    const float centreX = (rect_.x1 + rect_.x2) * 0.5f;
    const CFontSettings namesSettings(namesFont_.get());
    const CFontSettings groupsSettings(groupsFont_.get());
    const float textScale = GetScreenScale();
    const float opacity = GetScreenOpacity();
    const uint32_t groupColor = ScaleAlpha(groupTextColor_, opacity);
    const uint32_t nameColor = ScaleAlpha(nameTextColor_, opacity);

    RenderLogos(centreX, ScaleAlpha(kOpaqueWhite, opacity));
    float y = position_;
    // A static page skips the groups, putting the footer right below position_.
    if (speed_ != 0.0f)
        y = RenderGroups(centreX, y, textScale, groupColor, nameColor);

    // The footer is a line of the groups' font in the names' colour.
    y += kFooterSpacing;
    DrawCentred(groupsFont_.get(), nameColor, textScale, centreX, y, footer_);
    // Without a groups' font the footer counts as zero high.
    endPosition_ = y + (groupsFont_ ? groupsFont_->GetStringHeight(footer_) : 0.0f);
}

void CCreditsObject::RenderLogos(float centreX, uint32_t color)
{
    const struct {
        SLogo& logo;
        float abovePosition;
    } places[] = {
        {companyLogo_, kCompanyLogoAbovePosition},
        {gameLogo_, kGameLogoAbovePosition},
        {editionLogo_, kEditionLogoAbovePosition},
    };
    for (const auto& place : places) {
        CAnimation* animation = place.logo.animation.get();
        if (animation == nullptr)
            continue;
        // All four corners; CAnimation::SetColor takes the colour as text.
        animation->nreSprite::SetColor(color);
        animation->RenderEx(centreX, position_ - place.abovePosition, 0.0f, place.logo.scale, place.logo.scale);
    }
}

float CCreditsObject::RenderGroups(float centreX, float y, float textScale, uint32_t groupColor,
                                   uint32_t nameColor)
{
    for (const char* groupKey : kGroupKeys) {
        // Every key, caption and name alike, carries the prefix, for example
        // "RU_CREDITS_PRODUCER_1".
        const std::string key = keyPrefix_ + groupKey;
        // A caption without names is no group.
        if (!HasText(NameKey(key, 1)))
            continue;
        DrawCentred(groupsFont_.get(), groupColor, textScale, centreX, y, Text(key));
        y += kCaptionToNames;
        // Names count from 1 up to the first missing number, so with _1, _2 and _4 only two are
        // drawn. A caption at 100 with two names puts them at 135 and 165 and the next caption at
        // 225.
        for (int number = 1; HasText(NameKey(key, number)); ++number) {
            y += kNameSpacing;
            DrawCentred(namesFont_.get(), nameColor, textScale, centreX, y, Text(NameKey(key, number)));
        }
        y += kGroupSpacing;
    }
    return y;
}

CCreditsObject* CreateCreditsObject()
{
    return ManageNewObject(std::make_unique<CCreditsObject>());
}

} // namespace ZAV
