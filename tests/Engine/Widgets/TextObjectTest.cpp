/*
 * Checks how a text object measures text with its font, how it colours itself, how its tooltip is
 * placed and faded, who owns its background, and how scripts see all this. The fixture makes text
 * objects in "box.fnt", a font whose advances and line height come from the rig's constants; each
 * letter is 10 wide, so ten letters make the 100-wide text used in the placement tests. The
 * placement tests move the rig's mouse and call AdjustTooltipPositionToFitScreen or FadeInTooltip
 * directly; the button cases instead let a frame place the tooltip. TextObjectScript adds a Lua
 * state with the script classes registered and reads results back as global text.
 */
#include "WidgetTestRig.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/GameObject.h"
#include "Engine/Widgets/TextObject.h"
#include "Engine/Widgets/WidgetAnimation.h"
#include "Engine/Widgets/WidgetList.h"
#include "Engine/Widgets/WidgetObject.h"
#include "Helpers/LivePointer.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "support/ScriptTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace ZAV {
namespace {

using Test::CWidgetRig;
using Test::kBoxAdvance;
using Test::kBoxLineHeight;
using Test::kBoxSpaceAdvance;

class TextObjectTest : public testing::Test {
protected:
    CTextObject* Text(const std::string& text)
    {
        // Accepting user input lets this object take part in hovering and highlighting.
        CTextObject* object = CreateTextObject("box.fnt", text);
        object->SetAcceptUserInput(true);
        return object;
    }

    CWidgetRig rig;
};

TEST_F(TextObjectTest, MeasuresWithTheFontScaleTimesScreenScaleTimesItsOwnAndPutsTheFontBack)
{
    CTextObject* text = Text("AB CD");
    // Four letters and one space, at scale 1 everywhere.
    const float plain = 4 * kBoxAdvance + kBoxSpaceAdvance;
    EXPECT_FLOAT_EQ(text->GetWidth(), plain);
    EXPECT_FLOAT_EQ(text->GetHeight(), kBoxLineHeight);
    EXPECT_FLOAT_EQ(text->GetOneLineHeight(), kBoxLineHeight);

    text->GetFont()->SetScale(2.0f);
    text->SetScale(1.5f);
    text->SetScreenScale(0.5f);
    // The width multiplies all three scales, 2 x 1.5 x 0.5 = 1.5, while the one-line height takes
    // only the object's own 1.5; measuring leaves the font at its scale of 2.
    EXPECT_FLOAT_EQ(text->GetWidth(), plain * 2.0f * 1.5f * 0.5f);
    EXPECT_FLOAT_EQ(text->GetOneLineHeight(), kBoxLineHeight * 1.5f);
    EXPECT_FLOAT_EQ(text->GetFont()->GetScale(), 2.0f);

    // Tracking counts, line spacing does not enter a width; both leave the font as it was.
    text->GetFont()->SetScale(1.0f);
    text->SetScale(1.0f);
    text->SetScreenScale(1.0f);
    text->SetLineSpacing(3.0f);
    EXPECT_FLOAT_EQ(text->GetWidth(), plain);
    // At spacing 3, two lines measure four line heights: one for the first line and three for the
    // gap to the second.
    EXPECT_FLOAT_EQ(text->GetHeight("A\nB"), kBoxLineHeight * 4.0f);
    text->SetLetterTracking(2.0f);
    EXPECT_GT(text->GetWidth(), plain);
    // The object's tracking and spacing apply only while it measures; afterwards the font holds
    // its own values again.
    EXPECT_EQ(text->GetFont()->GetTracking(), 0.0f);
    EXPECT_EQ(text->GetFont()->GetSpacing(), 1.0f);
}

TEST_F(TextObjectTest, WithoutAFontMeasuresAndLetterGettersReportAndGiveZero)
{
    // Built without a font; the name falls back to "TextObject".
    CTextObject text("");
    text.SetText("AB");
    EXPECT_EQ(text.GetName(), "TextObject");
    EXPECT_EQ(text.GetWidth(), 0.0f);
    EXPECT_EQ(text.GetHeight(), 0.0f);
    EXPECT_EQ(text.GetOneLineHeight(), 0.0f);
    EXPECT_EQ(text.GetLetterIncline(), 0.0f);
    // Each font-dependent getter logs a failed assertion on font_ and returns 0 instead of
    // stopping.
    EXPECT_TRUE(rig.log.Contains("..\\..\\Engine\\Widgets\\TextObject(379): Assertion failed: (font_) "));
    EXPECT_TRUE(rig.log.Contains("TextObject(347): Assertion failed: (font_) "));
    EXPECT_TRUE(rig.log.Contains("TextObject(323): Assertion failed: (font_) "));
    EXPECT_TRUE(rig.log.Contains("TextObject(456): Assertion failed: (font_) "));
}

TEST_F(TextObjectTest, LetterGettersGiveTheFontsValueUntilTheObjectSetsItsOwn)
{
    CTextObject* text = Text("A");
    text->GetFont()->SetTracking(1.0f);
    text->GetFont()->SetIncline(3.0f);
    // Until the object sets its own tracking and incline, the getters read them from the font.
    EXPECT_EQ(text->GetLetterTracking(), 1.0f);
    EXPECT_EQ(text->GetLetterIncline(), 3.0f);
    text->SetLetterTracking(2.0f);
    text->SetLetterIncline(-4.0f);
    text->SetLetterAngle(15.0f);
    text->SetLineSpacing(1.5f);
    EXPECT_EQ(text->GetLetterTracking(), 2.0f);
    EXPECT_EQ(text->GetLetterIncline(), -4.0f);
    EXPECT_EQ(text->GetLetterAngle(), 15.0f);
    EXPECT_EQ(text->GetLineSpacing(), 1.5f);
    // The object's own tracking leaves the font's as it was.
    EXPECT_EQ(text->GetFont()->GetTracking(), 1.0f);
    // Puts the font's tracking and incline back to zero after the test changed them.
    text->GetFont()->SetTracking(0.0f);
    text->GetFont()->SetIncline(0.0f);
}

TEST_F(TextObjectTest, TheHighlightColourShowsWhileOverUnlessPausedOrDisabled)
{
    CTextObject* text = Text("A");
    text->SetColor(0xFF102030u);
    text->SetHighlightColor(0xFFA0B0C0u);
    text->SetMouseOver(true);
    EXPECT_EQ(text->GetCurrentColor(), 0xFFA0B0C0u);
    text->SetMouseOver(false);
    EXPECT_EQ(text->GetCurrentColor(), 0xFF102030u);
    text->Stop();
    text->SetMouseOver(true);
    // While stopped, being under the mouse no longer brings the highlight colour.
    EXPECT_EQ(text->GetCurrentColor(), 0xFF102030u);
}

TEST_F(TextObjectTest, ATextObjectIgnoresTheMouseUntilReleased)
{
    CTextObject* text = Text("ABC");
    text->SetRect(0, 0, 100, 30);
    rig.MoveMouse(10, 10);
    rig.Frame();
    // A text object ignores hit tests by default, so the mouse over its rectangle does not count.
    EXPECT_FALSE(text->IsMouseOver());
    text->SetIgnoreHitTest(false);
    rig.Frame();
    EXPECT_TRUE(text->IsMouseOver());
}

TEST_F(TextObjectTest, TooltipsStayInsideTheScreen)
{
    // The text is 100 wide and 20 high; the screen 1366 x 768; offset 40, margin 5.
    struct SCase {
        const char* name;
        int alignment;
        float mouseX, mouseY;
        float x, y;
    };
    const SCase cases[] = {
        {"left, room enough", ALIGN_LEFT | ALIGN_TOP, 100, 100, 140, 140},
        {"left, near the right edge", ALIGN_LEFT | ALIGN_TOP, 1356, 100, 1261, 140},
        {"left, near the bottom", ALIGN_LEFT | ALIGN_TOP, 100, 760, 140, 743},
        {"right, near the left edge", ALIGN_RIGHT | ALIGN_TOP, 0, 100, 105, 140},
        {"right, room enough", ALIGN_RIGHT | ALIGN_TOP, 600, 100, 640, 140},
        {"centre, near the right edge", ALIGN_CENTER | ALIGN_MIDDLE, 1356, 100, 1311, 140},
        {"bottom, near the bottom", ALIGN_LEFT | ALIGN_BOTTOM, 100, 760, 140, 763},
        {"no bits", 0, 1356, 760, 1396, 800},
        // Pushed back over the pointer in both directions, it goes above the pointer instead.
        {"left, in the bottom right corner", ALIGN_LEFT | ALIGN_TOP, 1356, 760, 1261, 700},
        {"centre, in the bottom left corner", ALIGN_CENTER | ALIGN_TOP, 30, 760, 70, 700},
    };
    CTextObject* text = Text("AAAAAAAAAA");
    for (const SCase& c : cases) {
        text->SetTextAlignment(c.alignment);
        rig.MoveMouse(c.mouseX, c.mouseY);
        text->AdjustTooltipPositionToFitScreen();
        EXPECT_FLOAT_EQ(text->GetScreenX(), c.x) << c.name;
        EXPECT_FLOAT_EQ(text->GetScreenY(), c.y) << c.name;
    }
    text->SetTextAlignment(ALIGN_LEFT | ALIGN_TOP);
    // A fixed screen position is used as it is, with no offset and no fitting to the screen.
    text->SetTooltipFixedScreenPosition(10, 20);
    text->UseTooltipFixedScreenPosition(true);
    text->SetTooltipInfo(0, 0, 0, 0, 2);
    text->AdjustTooltipPositionToFitScreen();
    EXPECT_FLOAT_EQ(text->GetScreenX(), 10);
    EXPECT_FLOAT_EQ(text->GetScreenY(), 20);
}

// The drawn box counts, background included: 15 beyond the text left and right, 6 above and below
// it, kept 12 from the edges; offset (24, 28).
TEST_F(TextObjectTest, ATooltipsBackgroundStaysInsideTheScreenAndOffThePointer)
{
    struct SCase {
        const char* name;
        float mouseX, mouseY;
        float x, y;
    };
    const SCase cases[] = {
        {"room enough", 100, 100, 124, 128},
        {"near the right edge", 1356, 100, 1239, 128},
        {"near the left edge, with a negative offset", 10, 100, 27, 128},
        {"near the bottom, beside the pointer", 1356, 740, 1239, 730},
        // Pushed over the pointer, it goes above it.
        {"near the bottom right corner", 1300, 740, 1239, 692},
    };
    CTextObject* text = Text("AAAAAAAAAA");
    text->SetTextAlignment(ALIGN_LEFT | ALIGN_TOP);
    text->SetShowBackground(true);
    text->AdjustBackgroundPositionAndSize(-10, -6, 20, 12);
    for (const SCase& c : cases) {
        // Near the left edge the offset points left, which is what the negative case checks.
        text->SetTooltipInfo(c.mouseX < 50 ? -24.0f : 24.0f, 28, 12, 12, 4);
        rig.MoveMouse(c.mouseX, c.mouseY);
        text->AdjustTooltipPositionToFitScreen();
        EXPECT_FLOAT_EQ(text->GetScreenX(), c.x) << c.name;
        EXPECT_FLOAT_EQ(text->GetScreenY(), c.y) << c.name;
    }
}

// A tooltip that follows the pointer over a button it would cover goes beside the button: below
// or above it first (where its offset points first), then right or left of it; where neither fits
// inside the screen, or it covers nothing, it stays at its place. The text is 100 x 20, offset
// (24, 28) unless said, margin 12.
TEST_F(TextObjectTest, ATooltipFollowingThePointerKeepsOffTheButtonItNames)
{
    struct SCase {
        const char* name;
        nreRect button;
        float offsetY;
        float mouseX, mouseY;
        float x, y;
    };
    const SCase cases[] = {
        {"over the button's lower half: below it", {600, 300, 800, 360}, 28, 610, 310, 634, 372},
        {"beside a small button: stays", {600, 300, 640, 320}, 28, 610, 310, 634, 338},
        {"a button at the bottom: above it", {600, 700, 800, 760}, 28, 610, 710, 634, 668},
        {"offset upwards: above it first", {600, 250, 800, 360}, -48, 610, 310, 634, 218},
        {"offset upwards, no room above: below", {600, 20, 800, 100}, -48, 610, 50, 634, 112},
        {"a full-height button: right of it", {600, 0, 800, 768}, 28, 610, 310, 812, 338},
        {"the whole screen: stays", {0, 0, 1366, 768}, 28, 610, 310, 634, 338},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWidgetObject* button = CreateWidget(nullptr);
        button->SetAcceptUserInput(true);
        button->SetRect(c.button.x1, c.button.y1, c.button.x2 - c.button.x1, c.button.y2 - c.button.y1);
        CTextObject* tooltip = button->GetTooltip();
        tooltip->SetFont("box.fnt");
        tooltip->SetText("AAAAAAAAAA");
        tooltip->SetTextAlignment(ALIGN_LEFT | ALIGN_TOP);
        tooltip->SetTooltipInfo(24, c.offsetY, 12, 12, 4);
        rig.MoveMouse(c.mouseX, c.mouseY);
        // A frame of 0.1 lets the button's hover show its tooltip, which the opacity check
        // confirms.
        rig.Frame(0.1f);
        ASSERT_GT(tooltip->GetOpacity(), 0.0f);
        EXPECT_FLOAT_EQ(tooltip->GetScreenX(), c.x);
        EXPECT_FLOAT_EQ(tooltip->GetScreenY(), c.y);
        // Each case gets a fresh button, and the frame after Destroy clears away the old one.
        button->Destroy();
        rig.Frame();
    }

    // A tooltip at a fixed place is where its game put it, and a picture counts as drawn: turned
    // a quarter and doubled, a 40 x 20 picture covers 40 x 80 of the screen.
    CGameObject* lamp =
        CreateGameObject("lamp", rig.Picture("lamp.png", 40, 20, 0xFFFFFFFFu), 300, 300, 0, 0, 2, 2);
    lamp->SetAngle(90.0f);
    const nreRect bounds = lamp->GetScreenBounds();
    EXPECT_FLOAT_EQ(bounds.Width(), 40.0f);
    EXPECT_FLOAT_EQ(bounds.Height(), 80.0f);
    CTextObject* tooltip = lamp->GetTooltip();
    tooltip->SetFont("box.fnt");
    tooltip->SetText("AAAAAAAAAA");
    tooltip->SetTextAlignment(ALIGN_LEFT | ALIGN_TOP);
    tooltip->SetTooltipInfo(24, 28, 12, 12, 4);
    rig.MoveMouse(bounds.x1 + 5, bounds.y1 + 5);
    tooltip->FadeInTooltip(0.1f, bounds);
    EXPECT_FLOAT_EQ(tooltip->GetScreenX(), bounds.x1 + 29);
    // Following the pointer, the tooltip lies 5 + 24 right of the bounds' left and 12 below the
    // lamp's lower edge, whichever y of the bounds that is.
    EXPECT_FLOAT_EQ(tooltip->GetScreenY(), std::max(bounds.y1, bounds.y2) + 12);
    tooltip->SetTooltipFixedScreenPosition(bounds.x1, bounds.y1);
    tooltip->UseTooltipFixedScreenPosition(true);
    tooltip->FadeInTooltip(0.1f, bounds);
    EXPECT_FLOAT_EQ(tooltip->GetScreenX(), bounds.x1 + 24);
    // At its fixed place the tooltip is the anchor plus its offset, even over the lamp.
    EXPECT_FLOAT_EQ(tooltip->GetScreenY(), bounds.y1 + 28);
}

// A tooltip is read at the screen's own size and in full, whatever the size and the opacity of
// the widget or picture it belongs to.
TEST_F(TextObjectTest, ATooltipKeepsItsOwnScaleAndOpacityWhateverItsOwner)
{
    CGameObject* star =
        CreateGameObject("star", rig.Picture("star.png", 20, 20, 0xFFFFFFFFu), 200, 200, 0, 0, 1, 1);
    CWidgetObject* widget = CreateWidget(nullptr);
    for (CObject* owner : {static_cast<CObject*>(star), static_cast<CObject*>(widget)}) {
        CTextObject* tooltip = owner == star ? star->GetTooltip() : widget->GetTooltip();
        tooltip->SetFont("box.fnt");
        tooltip->SetText("A");
        owner->SetScale(0.6f);
        owner->SetOpacity(0.5f);
        // A full second of fading brings the tooltip to full opacity, and its screen values show
        // the owner's scale and opacity of 0.6 and 0.5 do not pass down to it.
        tooltip->FadeInTooltip(1.0f);
        EXPECT_FLOAT_EQ(tooltip->GetScreenScale(), 1.0f) << owner->GetName();
        EXPECT_FLOAT_EQ(tooltip->GetScreenOpacity(), 1.0f) << owner->GetName();
    }
}

// A tooltip hangs under its owner but is placed on the screen: whatever the owner's angle, it
// lies at its anchor plus its offset and is drawn upright.
TEST_F(TextObjectTest, ATooltipStaysUprightAtItsAnchorWhateverItsOwnerTurns)
{
    CGameObject* star =
        CreateGameObject("star", rig.Picture("star.png", 20, 20, 0xFFFFFFFFu), 200, 200, 0, 0, 1, 1);
    CWidgetObject* widget = CreateWidget(nullptr);
    widget->SetXY(600, 300);
    for (CObject* owner : {static_cast<CObject*>(star), static_cast<CObject*>(widget)}) {
        CTextObject* tooltip = owner == star ? star->GetTooltip() : widget->GetTooltip();
        tooltip->SetFont("box.fnt");
        tooltip->SetText("A");
        tooltip->SetTextAlignment(ALIGN_LEFT | ALIGN_TOP);
        tooltip->SetTooltipInfo(24, 28, 0, 0, 4);
        for (const float angle : {0.0f, 90.0f, 180.0f, 250.0f}) {
            SCOPED_TRACE(owner->GetName() + " turned " + std::to_string(angle));
            owner->SetAngle(angle);
            rig.MoveMouse(owner->GetScreenX() + 5, owner->GetScreenY() + 5);
            tooltip->FadeInTooltip(0.1f);
            EXPECT_FLOAT_EQ(tooltip->GetScreenAngle(), 0.0f);
            // The tolerance allows for rounding in the owner's turned transform.
            EXPECT_NEAR(tooltip->GetScreenX(), owner->GetScreenX() + 5 + 24, 0.01f);
            EXPECT_NEAR(tooltip->GetScreenY(), owner->GetScreenY() + 5 + 28, 0.01f);
        }
    }
}

TEST_F(TextObjectTest, TooltipsFadeInByTheirSpeedUpToFullOpacity)
{
    CTextObject* text = Text("A");
    text->SetOpacity(0.0f);
    text->FadeInTooltip(0.1f);
    // Fading for 0.1 raises the opacity from 0 to 0.2.
    EXPECT_FLOAT_EQ(text->GetOpacity(), 0.2f);
    text->SetOpacity(0.95f);
    text->FadeInTooltip(0.1f);
    // Fading never goes past 1: 0.95 stops at 1 rather than rising to 1.15.
    EXPECT_EQ(text->GetOpacity(), 1.0f);
    text->HideTooltip();
    EXPECT_EQ(text->GetOpacity(), 0.0f);
}

TEST_F(TextObjectTest, BackgroundAnimationsAreOwnedOnceAndFreedWhenReplaced)
{
    CTextObject* text = Text("A");
    CAnimation* first = rig.Picture("a.png", 4, 4, 0xFFFF0000u);
    CLivePointer<nreSprite> firstAlive(first);
    text->SetBackgroundAnimation(first);
    text->SetBackgroundAnimation(first);
    // Setting the same background again keeps it alive.
    EXPECT_TRUE(firstAlive);
    EXPECT_EQ(first->GetMode(), 4);

    CAnimation* second = rig.Picture("b.png", 4, 4, 0xFF00FF00u);
    CLivePointer<nreSprite> secondAlive(second);
    text->SetBackgroundAnimation(second);
    // Replacing the background destroys the former one.
    EXPECT_FALSE(firstAlive);

    CTextObject* other = Text("B");
    EXPECT_THROW(other->SetBackgroundAnimation(second), std::invalid_argument);
    // A background owned by one object throws when given to another, and that object's slot stays
    // empty.
    EXPECT_EQ(other->GetBackgroundAnimation(), nullptr);
    rig.Frame();
    text->Destroy();
    rig.Frame();
    // Destroying the text destroys its background within a frame and ends its ownership.
    EXPECT_FALSE(secondAlive);
    EXPECT_FALSE(IsWidgetAnimationOwned(second));
}

// The script face of text objects.
class TextObjectScript : public TextObjectTest {
protected:
    // The script classes have to be registered before any chunk runs.
    TextObjectScript() { RegisterScriptClasses(L()); }
    lua_State* L() const { return scripts_.GetState(); }
    // Runs the chunk, then returns the named global as text.
    std::string Run(const std::string& chunk, const char* result)
    {
        ZAV::Test::RunScript(L(), chunk);
        return ZAV::Test::GlobalText(L(), result);
    }

    CScriptManager scripts_;
};

TEST_F(TextObjectScript, TextsColoursAndAlignmentAsScriptsSeeThem)
{
    ZAV::Test::RunScript(L(), R"(
        t = CreateTextObject("box.fnt", "a\tb")
        name = t:GetName()
        tabbed = t:GetText()
        t:SetTextRaw("a\tb")
        raw = t:GetText()
        centred = tostring(t:IsTextAlignedTo(4)) .. "," .. tostring(t:IsTextAlignedTo(3))
        width = t:GetWidth("AAA")
        t:SetLetterTracking(2)
        tracking = t:GetLetterTracking())");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "name"), "TextObject");
    // SetText turns the tab into two spaces; SetTextRaw keeps it.
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "tabbed"), "a  b");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "raw"), "a\tb");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "centred"), "true,false");
    // Three letters of 10 each.
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "width"), "30");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "tracking"), "2");
    // The script created exactly one widget.
    EXPECT_EQ(widgetList.size(), 1u);
}

// Widths that are no array are the script's own mistake: an error its pcall catches, never an
// end of the program.
TEST_F(TextObjectScript, WrappingByWidthsThatAreNoArrayIsACatchableError)
{
    const struct {
        const char* widths;
        const char* expected;
    } cases[] = {
        {"35", "false widths are an array of numbers, not a number"},
        {"'35'", "false widths are an array of numbers, not a string"},
        {"nil", "false widths are an array of numbers, not a nil"},
        {"setmetatable({}, {__index = function() error('no') end})", "true AAA BBB"},
        {"{35}", "true AAA\rBBB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widths);
        // Where pcall fails, only the part of the message from "widths" on is compared.
        EXPECT_EQ(Run(std::string(R"(
            local t = CreateTextObject("box.fnt", "A")
            local ok, answer = pcall(t.WrapStringByWidth, t, "AAA BBB", )") +
                          c.widths + R"(, true, "\r")
            result = tostring(ok) .. " " .. (ok and answer or answer:match("widths.*")))",
                      "result"),
                  c.expected);
    }
}

TEST_F(TextObjectScript, AColourSetBeforeTheFontGivesWayToTheFontsOwn)
{
    ZAV::Test::RunScript(L(), R"(
        t = CreateTextObject("box.fnt", "A")
        t:SetColor("ff102030")
        t:SetHighlightColor("FF405060"))");
    CTextObject* text = dynamic_cast<CTextObject*>(widgetList.back());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetColor(), 0xFF102030u);
    EXPECT_EQ(text->GetCurrentColor(), 0xFF102030u);
    EXPECT_EQ(text->GetHighlightColor(), 0xFF405060u);
    // Setting the font again replaces both colours with the font's own colour.
    ZAV::Test::RunScript(L(), R"(t:SetFont("box.fnt"))");
    EXPECT_EQ(text->GetColor(), text->GetFont()->GetColor());
    EXPECT_EQ(text->GetHighlightColor(), text->GetFont()->GetColor());
}

} // namespace
} // namespace ZAV
