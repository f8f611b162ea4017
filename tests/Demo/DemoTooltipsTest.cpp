// The tooltips of the demo's stacked buttons (the main menu's and the credits' bonuses), run
// headless with the demo's own scripts, fonts and string tables: shown for each button in turn, in
// either language, each lies on the screen clear of every button, its own caption included.
#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/TextObject.h"
#include "core/nreMath.h"
#include "DemoGame.h"
#include "DemoScripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ZAV::CButtonObject;
using ZAV::CTextObject;

constexpr auto kScreenWidth = static_cast<float>(ZAV::Test::kDemoWidth);
constexpr auto kScreenHeight = static_cast<float>(ZAV::Test::kDemoHeight);
// The demo's button picture, centred on the button's place, grown under the pointer.
constexpr float kButtonHalfWidth = 160.0f;
constexpr float kButtonHalfHeight = 36.0f;
constexpr float kButtonOverScale = 1.04f;
// How far the demo's dark box (BaseScreen:SetTooltip) reaches beyond the text.
constexpr float kBoxReachX = CTextObject::kBackgroundMargin + 10.0f;
constexpr float kBoxReachY = 6.0f;
// Long enough for a screen's fade and a tooltip's.
constexpr float kSettle = 0.6f;

std::string Describe(const nreRect& box)
{
    return "(" + std::to_string(static_cast<int>(box.x1)) + ", " + std::to_string(static_cast<int>(box.y1)) +
           ") to (" + std::to_string(static_cast<int>(box.x2)) + ", " + std::to_string(static_cast<int>(box.y2)) +
           ")";
}

// The tooltip's dark box as its alignment lays the text about its place.
nreRect TooltipBox(const CTextObject& tooltip)
{
    const float width = tooltip.GetWidth();
    const float height = tooltip.GetHeight();
    float left = tooltip.GetScreenX();
    if (tooltip.IsTextAlignedTo(ZAV::ALIGN_RIGHT))
        left -= width;
    else if (!tooltip.IsTextAlignedTo(ZAV::ALIGN_LEFT))
        left -= width * 0.5f;
    float top = tooltip.GetScreenY();
    if (tooltip.IsTextAlignedTo(ZAV::ALIGN_BOTTOM))
        top -= height;
    else if (tooltip.IsTextAlignedTo(ZAV::ALIGN_MIDDLE))
        top -= height * 0.5f;
    return nreRect(left - kBoxReachX, top - kBoxReachY, left + width + kBoxReachX, top + height + kBoxReachY);
}

nreRect ButtonBox(const CButtonObject& button)
{
    const float x = button.GetScreenX();
    const float y = button.GetScreenY();
    return nreRect(x - kButtonHalfWidth * kButtonOverScale, y - kButtonHalfHeight * kButtonOverScale,
                   x + kButtonHalfWidth * kButtonOverScale, y + kButtonHalfHeight * kButtonOverScale);
}

CButtonObject* LiveButton(const std::string& name)
{
    CButtonObject* found = nullptr;
    ZAV::CObject::ForEachLive([&](ZAV::CObject& object) {
        if (auto* button = dynamic_cast<CButtonObject*>(&object);
            button && !button->IsDestroyed() && button->GetName() == name)
            found = button;
    });
    return found;
}

using DemoTooltips = ZAV::Test::CDemoScreensTest;

// Each tooltip of the stacked buttons is shown by pointing at its button's right end, where the
// caption ends; its box must keep off every button of its screen.
TEST_F(DemoTooltips, EachTooltipOfTheStackedButtonsLeavesEveryButtonClearInBothLanguages)
{
    rig.Run("dofile('assets/Scripts/Title.lua')");
    struct Screen {
        const char* name;
        std::vector<std::string> withTooltips;
        std::vector<std::string> others;
    };
    const Screen screens[] = {
        {"MainMenu", {"MenuPlay", "MenuPlayers", "MenuOptions", "MenuConsole", "MenuCredits", "MenuQuit"}, {}},
        {"Credits", {"CreditsWallpaper", "CreditsExport"}, {"CreditsBack"}},
    };
    for (const Screen& screen : screens) {
        rig.Run(std::string("Screens.Open('") + screen.name + "')");
        rig.Frames(kSettle);
        std::vector<nreRect> buttons;
        for (const auto* names : {&screen.withTooltips, &screen.others})
            for (const std::string& name : *names) {
                const CButtonObject* button = LiveButton(name);
                ASSERT_NE(button, nullptr) << name;
                buttons.push_back(ButtonBox(*button));
            }
        // Switched while the screen is open, as the options do over the menu.
        for (const char* language : {"RU", "EN"}) {
            SCOPED_TRACE(std::string(language) + " " + screen.name);
            rig.Run(std::string("Texts.SetLanguage('") + language + "')");
            for (const std::string& name : screen.withTooltips) {
                SCOPED_TRACE(name);
                CButtonObject* button = LiveButton(name);
                rig.MoveMouse(button->GetScreenX() + kButtonHalfWidth - 10.0f, button->GetScreenY());
                rig.Frames(kSettle);
                const CTextObject* tooltip = button->GetTooltip();
                ASSERT_NE(tooltip, nullptr);
                ASSERT_FALSE(tooltip->GetText().empty());
                ASSERT_GT(tooltip->GetOpacity(), 0.9f) << "the tooltip is not shown";
                const nreRect box = TooltipBox(*tooltip);
                EXPECT_TRUE(box.x1 >= 0.0f && box.y1 >= 0.0f && box.x2 <= kScreenWidth && box.y2 <= kScreenHeight)
                    << "the box " << Describe(box) << " leaves the screen";
                for (const nreRect& other : buttons)
                    EXPECT_FALSE(box.Intersect(other))
                        << "the box " << Describe(box) << " lies over the button at " << Describe(other);
                rig.MoveMouse(0.0f, 0.0f);
                rig.Frames(kSettle);
            }
        }
        rig.Run("Screens.Current():Close()");
        rig.Frames(kSettle);
    }
}

} // namespace
