/*
 * Checks progress bars through the widget rig. It covers the shown value chasing the target at a
 * set speed, wrapping past the end when the target is behind, clamping and refused speeds, the
 * fill rectangle inside the margins, ownership of the bar's animations, and the Lua bindings a
 * loading screen would use. FramesToReachTarget steps the rig by kStep seconds and counts frames
 * until the shown value equals the target.
 */
#include "WidgetTestRig.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/ProgressBar.h"
#include "Engine/Widgets/WidgetAnimation.h"
#include "Engine/Widgets/WidgetList.h"
#include "Helpers/LivePointer.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "support/ScriptTesting.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <stdexcept>

namespace ZAV {
namespace {

using Test::CWidgetRig;

constexpr float kStep = 0.1f;

class ProgressBarTest : public testing::Test {
protected:
    // Frames of kStep until the shown value reaches the target; -1 when it has not after 100.
    int FramesToReachTarget(CProgressBar& bar)
    {
        // Counting starts at 1 and checks after each frame, so a bar already at its target still
        // reports 1.
        for (int frame = 1; frame <= 100; ++frame) {
            rig.Frame(kStep);
            if (bar.GetCurrentProgress() == bar.GetProgress())
                return frame;
        }
        return -1;
    }

    CWidgetRig rig;
};

TEST_F(ProgressBarTest, TheShownValueRunsForwardsToTheTargetAtTwoFifthsASecond)
{
    struct SCase {
        float from;
        float to;
        float speed;
        int frames;
    };
    // Speed 1 moves 0.4 per second, or 0.04 a frame, so 0 to 1 takes 25 frames. Speed 2 moves 0.08
    // a frame, so 0.5 needs 6.25 frames and takes 7. Speed 0 jumps straight to the target on the
    // first frame.
    const SCase cases[] = {
        {0.0f, 1.0f, 1.0f, 25},
        // Behind: on to the end, round from the start, 0.2 + 0.2 in all.
        {0.8f, 0.2f, 1.0f, 10},
        {0.0f, 0.5f, 2.0f, 7},
        {0.3f, 0.3f, 1.0f, 1},
        {0.9f, 0.1f, 0.0f, 1},
    };
    for (const SCase& c : cases) {
        CProgressBar* bar = CreateProgressBar(true);
        bar->SetCurrentProgress(c.from);
        bar->SetProgressSpeed(c.speed);
        bar->SetProgress(c.to);
        EXPECT_EQ(FramesToReachTarget(*bar), c.frames) << c.from << " -> " << c.to << " at " << c.speed;
        // Arrival lands exactly on the target, not past it.
        EXPECT_EQ(bar->GetCurrentProgress(), c.to);
        bar->Destroy();
    }
}

TEST_F(ProgressBarTest, GoingRoundTheBarFillsItBeforeStartingAgain)
{
    CProgressBar* bar = CreateProgressBar(true);
    bar->SetCurrentProgress(0.8f);
    bar->SetProgress(0.2f);
    float highest = 0.0f;
    float previous = 0.8f;
    bool wrapped = false;
    // Ten frames of 0.04 cover the 0.4 from 0.8 round to 0.2. The shown value drops once, to just
    // above 0, after coming close to 1.
    for (int frame = 0; frame < 10; ++frame) {
        rig.Frame(kStep);
        const float shown = bar->GetCurrentProgress();
        if (shown < previous) {
            EXPECT_FALSE(wrapped) << "wrapped twice";
            wrapped = true;
            EXPECT_LT(shown, 0.05f);
        }
        highest = std::max(highest, shown);
        previous = shown;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_GT(highest, 0.95f);
    EXPECT_EQ(bar->GetCurrentProgress(), 0.2f);
}

TEST_F(ProgressBarTest, ValuesAreKeptWithinTheBarAndANegativeSpeedIsRefused)
{
    CProgressBar* bar = CreateProgressBar(true);
    EXPECT_TRUE(bar->IsHitTestIgnored());
    struct SCase {
        float given;
        float stored;
    };
    // Targets are clamped to 0..1.
    for (const SCase c : {SCase{1.5f, 1.0f}, SCase{-1.0f, 0.0f}, SCase{0.25f, 0.25f}}) {
        bar->SetProgress(c.given);
        EXPECT_EQ(bar->GetProgress(), c.stored);
    }
    // SetCurrentProgress moves the target as well.
    bar->SetCurrentProgress(0.5f);
    EXPECT_EQ(bar->GetCurrentProgress(), 0.5f);
    EXPECT_EQ(bar->GetProgress(), 0.5f);

    const float speed = bar->GetProgressSpeed();
    // A negative speed is logged under the class name, and the old speed is kept.
    bar->SetProgressSpeed(-2.0f);
    EXPECT_TRUE(rig.log.Contains("ProgressBar"));
    EXPECT_TRUE(rig.log.Contains("progress speed -2 is outside 0 or 0.001 to 1000; not taken."));
    EXPECT_EQ(bar->GetProgressSpeed(), speed);
    // Speed 0 makes the next frame show the target at once.
    bar->SetProgressSpeed(0.0f);
    bar->SetProgress(0.1f);
    rig.Frame(kStep);
    EXPECT_EQ(bar->GetCurrentProgress(), 0.1f);
}

TEST_F(ProgressBarTest, TheFillTakesTheShownShareOfTheAreaInsideTheMargins)
{
    struct SCase {
        bool horizontal;
        float shown;
        nreRect filled;
    };
    const SCase cases[] = {
        {true, 0.5f, {5, 3, 50, 17}},
        {true, 0.0f, {5, 3, 5, 17}},
        {true, 1.0f, {5, 3, 95, 17}},
        // From the bottom up.
        {false, 0.5f, {5, 10, 95, 17}},
    };
    // Worked: the rectangle 100, 20, -100, -20 covers 0..100 by 0..20. Margins of 5 and 3 leave
    // 5..95 by 3..17. Half of 90 wide gives x2 = 50, and the upright bar's half of 14 high rises
    // from 17 to 10.
    for (const SCase& c : cases) {
        CProgressBar* bar = CreateProgressBar(c.horizontal);
        bar->SetRect(100, 20, -100, -20);
        bar->SetHorizontalMargin(5);
        bar->SetVerticalMargin(3);
        bar->SetProgressAnimation(rig.Picture("fill.png", 10, 10, 0xFFFF0000u));
        bar->SetCurrentProgress(c.shown);
        // Render comes first, and the fill rectangle is read after it.
        bar->Render();
        const nreRect& rect = bar->GetCurrentProgressRect();
        // Even at 0 the rectangle is set, only zero wide.
        EXPECT_FALSE(rect.IsClean());
        EXPECT_EQ(rect.x1, c.filled.x1) << c.horizontal << " " << c.shown;
        EXPECT_EQ(rect.y1, c.filled.y1) << c.horizontal << " " << c.shown;
        EXPECT_EQ(rect.x2, c.filled.x2) << c.horizontal << " " << c.shown;
        EXPECT_EQ(rect.y2, c.filled.y2) << c.horizontal << " " << c.shown;
        // The animation's own colour is kept.
        EXPECT_EQ(bar->GetProgressAnimation()->GetColor(0), 0xFFFFFFFFu);
        bar->Destroy();
    }
}

TEST_F(ProgressBarTest, WithoutRectangleOrWithMarginsWiderThanTheBarNothingGoesWrong)
{
    CProgressBar* bar = CreateProgressBar(true);
    bar->SetProgressAnimation(rig.Picture("fill.png", 10, 10, 0xFFFF0000u));
    bar->SetBackgroundAnimation(rig.Picture("frame.png", 10, 10, 0xFF00FF00u));
    bar->SetCurrentProgress(0.5f);
    bar->Render();
    // With no rectangle given, Render leaves the fill rectangle clean.
    EXPECT_TRUE(bar->GetCurrentProgressRect().IsClean());
    bar->SetRect(0, 0, 20, 10);
    bar->SetHorizontalMargin(15);
    bar->Render();
    // Margins of 15 on each side of a 20-wide bar leave a width of 0, not a negative one.
    EXPECT_EQ(bar->GetCurrentProgressRect().Width(), 0.0f);
}

TEST_F(ProgressBarTest, TheBarOwnsItsAnimations)
{
    CProgressBar* bar = CreateProgressBar(false);
    CAnimation* fill = rig.Picture("fill.png", 10, 10, 0xFFFF0000u);
    CAnimation* frame = rig.Picture("frame.png", 10, 10, 0xFF00FF00u);
    bar->SetProgressAnimation(fill);
    // Handing over the same animation again is accepted.
    bar->SetProgressAnimation(fill);
    bar->SetBackgroundAnimation(frame);
    rig.Frame();
    EXPECT_EQ(bar->GetProgressAnimation(), fill);
    // An animation that one bar owns is refused by another.
    EXPECT_THROW(CreateProgressBar(true)->SetBackgroundAnimation(fill), std::invalid_argument);
    CLivePointer<CAnimation> fillAlive(fill);
    CLivePointer<CAnimation> frameAlive(frame);
    // Replacing the fill destroys the old one at once, without a frame. The frame animation only
    // goes with the bar, after a frame.
    bar->SetProgressAnimation(rig.Picture("other.png", 10, 10, 0xFF0000FFu));
    EXPECT_EQ(fillAlive.Get(), nullptr);
    bar->Destroy();
    rig.Frame();
    EXPECT_EQ(frameAlive.Get(), nullptr);
}

class ProgressBarScript : public ProgressBarTest {
protected:
    ProgressBarScript() { RegisterScriptClasses(L()); }
    lua_State* L() const { return scripts_.GetState(); }

    CScriptManager scripts_;
};

TEST_F(ProgressBarScript, ALoadingScreenDrivesTheBar)
{
    rig.folder.Write("fill.png", ZAV::Test::SolidPicture(10, 10, 0xFFFF0000u));
    // Speed 0 inside the script makes the single frame below show the target 0.5.
    ZAV::Test::RunScript(L(), R"(
        bar = CreateProgressBar(true)
        bar:SetRect(0, 0, 100, 20)
        bar:SetHorizontalMargin(5)
        bar:SetVerticalMargin(3)
        bar:SetProgressAnimation(CreateAnimationByPathStr("fill.png"))
        bar:SetProgressSpeed(0)
        bar:SetProgress(0.5)
        ignored = tostring(bar:IsHitTestIgnored())
        margins = bar:GetHorizontalMargin() .. "," .. bar:GetVerticalMargin()
        speed = bar:GetProgressSpeed()
        target = bar:GetProgress())");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "ignored"), "true");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "margins"), "5,3");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "speed"), "0");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "target"), "0.5");
    rig.Frame(kStep);
    auto* bar = dynamic_cast<CProgressBar*>(widgetList.back());
    ASSERT_NE(bar, nullptr);
    // Render runs before the script reads the fill rectangle.
    bar->Render();
    // SetCurrentProgress(2) is clamped to 1 and moves the target too, so GetProgress reads 1.
    ZAV::Test::RunScript(L(), R"(
        r = bar:GetCurrentProgressRect()
        filled = r.x1 .. "," .. r.y1 .. "," .. r.x2 .. "," .. r.y2
        same = tostring(bar:GetProgressAnimation() ~= nil)
        bar:SetCurrentProgress(2)
        shown = bar:GetProgress())");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "filled"), "5,3,50,17");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "same"), "true");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "shown"), "1");
}

} // namespace
} // namespace ZAV
