/*
 * Clicks a script-made check box through the widget rig and reads its state and its action's
 * records back as Lua globals. The script's Toggled appends the IsChecked result it reads. Calls
 * drains that list, so each check sees only the actions since the previous one. Click spreads
 * move, press, move and release over four frames, so each step reaches the box separately. All
 * clicks are at y 100, inside the box's 80 to 120.
 */
#include "WidgetTestRig.h"

#include "Engine/Widgets/CheckBox.h"
#include "Engine/Widgets/WidgetAnimation.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "support/ScriptTesting.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <stdexcept>

namespace ZAV {
namespace {

using Test::CWidgetRig;

// A check box made by a script, its rectangle 40 x 40 from (80, 80); its action records the
// state it reads.
class CheckBoxTest : public testing::Test {
protected:
    CheckBoxTest()
    {
        // This runs before the script, which uses the registered classes.
        RegisterScriptClasses(L());
        rig.folder.Write("on.png", ZAV::Test::SolidPicture(40, 40, 0xFF00FF00u));
        rig.folder.Write("off.png", ZAV::Test::SolidPicture(40, 40, 0xFFFF0000u));
        ZAV::Test::RunScript(L(), R"(
            calls = {}
            function Record(text) calls[#calls + 1] = text end
            function Calls() local text = table.concat(calls, " ") calls = {} return text end
            function Toggled(box) Record(tostring(box:IsChecked())) end
            box = CreateCheckBox()
            box:SetXY(100, 100)
            box:SetRect(80, 80, 40, 40)
            box:SetOnAnimation(CreateAnimationByPathStr("on.png"))
            box:SetOffAnimation(CreateAnimationByPathStr("off.png"))
            box:AddAction("Toggled"))");
    }
    lua_State* L() const { return scripts_.GetState(); }
    std::string Calls()
    {
        ZAV::Test::RunScript(L(), "callsText = Calls()");
        return ZAV::Test::GlobalText(L(), "callsText");
    }
    bool Checked()
    {
        ZAV::Test::RunScript(L(), "checked = box:IsChecked()");
        // The boolean is compared through its text form.
        return ZAV::Test::GlobalText(L(), "checked") == "true";
    }
    // Press at one point, release at another.
    void Click(float pressX, float releaseX)
    {
        rig.MoveMouse(pressX, 100);
        rig.Frame();
        rig.PressLeft();
        rig.Frame();
        rig.MoveMouse(releaseX, 100);
        rig.Frame();
        rig.ReleaseLeft();
        rig.Frame();
    }

    CWidgetRig rig;
    CScriptManager scripts_;
};

TEST_F(CheckBoxTest, AClickOnTheBoxTogglesItBeforeTheActionRuns)
{
    Click(100, 110);
    EXPECT_TRUE(Checked());
    EXPECT_EQ(Calls(), "true");
    // x 85 is still inside 80 to 120, so this second click toggles the box back.
    Click(85, 85);
    EXPECT_FALSE(Checked());
    EXPECT_EQ(Calls(), "false");
    // Moving out and back in before the release still counts.
    rig.MoveMouse(100, 100);
    // There is no frame between moving and pressing, so the move and the press land in the same
    // frame at (100, 100).
    rig.PressLeft();
    rig.Frame();
    rig.MoveMouse(300, 100);
    rig.Frame();
    rig.MoveMouse(100, 100);
    rig.ReleaseLeft();
    rig.Frame();
    EXPECT_TRUE(Checked());
    EXPECT_EQ(Calls(), "true");
}

TEST_F(CheckBoxTest, ClicksThatDoNotBeginAndEndOnTheBoxChangeNothing)
{
    struct SCase {
        const char* what;
        float pressX;
        float releaseX;
    };
    const SCase cases[] = {{"released outside", 100, 300},
                           {"pressed outside", 300, 100},
                           {"both outside", 300, 300}};
    // The box starts unchecked and no case toggles it, so every case begins from the same state.
    for (const SCase& c : cases) {
        Click(c.pressX, c.releaseX);
        EXPECT_FALSE(Checked()) << c.what;
        EXPECT_EQ(Calls(), "") << c.what;
    }
}

TEST_F(CheckBoxTest, ADisabledOrPausedBoxIgnoresClicksAndSettingTheStateSendsNoAction)
{
    ZAV::Test::RunScript(L(), "box:SetEnabled(false)");
    Click(100, 100);
    // Once stopped, the box ignores the click even though it is enabled again.
    ZAV::Test::RunScript(L(), "box:SetEnabled(true) box:Stop()");
    Click(100, 100);
    EXPECT_FALSE(Checked());
    // SetChecked changes the state directly, and the frame after it shows that no action was sent.
    ZAV::Test::RunScript(L(), "box:Go() box:SetChecked(true)");
    EXPECT_TRUE(Checked());
    rig.Frame();
    EXPECT_EQ(Calls(), "");
    Click(100, 100);
    // A click from the checked state records false, which shows that the box takes clicks again
    // after Go.
    EXPECT_EQ(Calls(), "false");
}

// Shown but without a rectangle, a check box takes no click on its picture, and the log says so
// once; the rectangle, given in screen coordinates around the picture's centre, makes it work.
TEST_F(CheckBoxTest, ABoxWithoutARectangleTakesNoClickAndTheLogSaysSoOnce)
{
    ZAV::Test::RunScript(L(), R"(
        bare = CreateCheckBox()
        bare:SetXY(300, 100)
        bare:SetOnAnimation(CreateAnimationByPathStr("on.png"))
        bare:SetOffAnimation(CreateAnimationByPathStr("off.png"))
        bare:AddAction("Toggled"))");
    for (int click = 0; click < 2; ++click)
        Click(300, 300);
    EXPECT_EQ(Calls(), "");
    const std::string warning = "check box without a hit rectangle takes no clicks";
    const std::string log = rig.log.Text();
    const auto first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    // Searching again from just past the first hit must find no second copy.
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
    ZAV::Test::RunScript(L(), "bare:SetRect(280, 80, 40, 40)");
    Click(300, 300);
    // Toggled records the IsChecked of its argument, not of the global box. The global box stays
    // unchecked, yet this records true, so the action is given the box that fired it.
    EXPECT_EQ(Calls(), "true");
}

TEST_F(CheckBoxTest, EachLookHasOneOwnerAndSettingItAgainChangesNothing)
{
    CCheckBox* box = CreateCheckBox();
    CAnimation* on = rig.Picture("mine.png", 10, 10, 0xFFFFFFFFu);
    box->SetOnAnimation(on);
    // Setting the same animation on the same slot twice is allowed.
    box->SetOnAnimation(on);
    EXPECT_EQ(box->GetOnAnimation(), on);
    // An animation already in this box's on slot cannot also become its off look, and the throw
    // leaves the off slot empty.
    EXPECT_THROW(box->SetOffAnimation(on), std::invalid_argument);
    EXPECT_EQ(box->GetOffAnimation(), nullptr);
    // pcall catches the error raised for an animation owned by the other box, leaving ok false and
    // the error text in message.
    ZAV::Test::RunScript(L(), R"(
        shared = CreateAnimationByPathStr("on.png")
        other = CreateCheckBox()
        other:SetOnAnimation(shared)
        ok, message = pcall(function() box:SetOffAnimation(shared) end))");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "ok"), "false");
    EXPECT_NE(ZAV::Test::GlobalText(L(), "message").find("belongs to a widget already"), std::string::npos);
}

} // namespace
} // namespace ZAV
