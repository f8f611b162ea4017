/*
 * Checks a slider that turns a mouse position along its track into a value between 0 and 1, and
 * tells its script action through a small Lua recorder. The fixture builds a horizontal slider and
 * a script whose action appends each value it reads, with two decimals, to a list; Calls() drains
 * that list, so each test can see how many actions fired and in which order. Tests drive the
 * widget rig frame by frame: the rig's mouse, buttons and keys take effect only in the frame that
 * follows them. Thumb() lends the slider a button, and while the slider holds a drag that button
 * holds the mouse and ignores hit tests.
 */
#include "WidgetTestRig.h"

#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/CheckBox.h"
#include "Engine/Widgets/Slider.h"
#include "Engine/Widgets/WidgetAnimation.h"
#include "Engine/Widgets/WidgetObject.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "support/ScriptTesting.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace ZAV {
namespace {

using Test::CRecordingWidgetListener;
using Test::CWidgetRig;

constexpr int kLeftArrow = 37;
constexpr int kUpArrow = 38;
constexpr int kRightArrow = 39;
constexpr int kDownArrow = 40;
constexpr int kKeyV = 86;

// A horizontal slider whose track runs from x 100 to 300 and y 90 to 110, centred on its own
// position (200, 100), with a thumb 20 long; its action records the value the script reads.
class SliderTest : public testing::Test {
protected:
    // The script classes are registered before anything is created, so the Lua global "slider" and
    // the slider:AddAction call below can reach the slider's methods.
    SliderTest()
    {
        RegisterScriptClasses(L());
        slider = CreateSlider();
        slider->SetName("volume");
        slider->SetXY(200, 100);
        slider->SetRect(100, 90, 200, 20);
        slider->SetThumbSize(20);
        Lua::SetGlobal(L(), "slider", slider);
        ZAV::Test::RunScript(L(), R"(
            calls = {}
            function Record(text) calls[#calls + 1] = text end
            function Calls() local text = table.concat(calls, " ") calls = {} return text end
            function Changed(s) Record(string.format("%.2f", s:GetValue())) end
            slider:AddAction("Changed"))");
    }
    lua_State* L() const { return scripts_.GetState(); }
    // The values the action saw since the last call, in order.
    std::string Calls()
    {
        // The drained text goes through a Lua global because the recorder lives in the script
        // state; each call empties the list, so every call sees only what came after the one
        // before.
        ZAV::Test::RunScript(L(), "callsText = Calls()");
        return ZAV::Test::GlobalText(L(), "callsText");
    }
    // A button 20 x 20 as the thumb, its rectangle following it.
    CButtonObject* Thumb(const std::string& name)
    {
        // The listener hears this button as "thumb" or the given name; the three colours make up a
        // plain button whose look nobody checks here.
        CButtonObject* thumb = CreateButton(rig.Picture(name + "_d.png", 20, 20, 0xFFFF0000u),
                                            rig.Picture(name + "_o.png", 20, 20, 0xFF00FF00u),
                                            rig.Picture(name + "_p.png", 20, 20, 0xFF0000FFu), name, &listener);
        // With the rectangle alone deciding hits, the thumb is a 20 x 20 square centred on its own
        // position, which the slider sets from its value.
        thumb->UseRectHitTestOnly(true);
        thumb->SetRect(-10, -10, 20, 20);
        slider->SetThumbButton(thumb);
        return thumb;
    }
    // A whole click takes two frames: the press is read in the first, the release in the second.
    void Click(float x, float y)
    {
        rig.MoveMouse(x, y);
        rig.PressLeft();
        rig.Frame();
        rig.ReleaseLeft();
        rig.Frame();
    }
    // Presses the thumb where it stands at x; the slider takes the drag over in the next frame.
    void GrabThumbAt(float x)
    {
        rig.MoveMouse(x, 100);
        rig.Frame();
        rig.PressLeft();
        rig.Frame();
        rig.Frame();
    }
    // Each key is held for one frame and let go in the next, so a key acts once.
    void Key(int key)
    {
        rig.nre.PressKey(key);
        rig.Frame();
        rig.nre.ReleaseKey(key);
        rig.Frame();
    }

    CWidgetRig rig;
    CRecordingWidgetListener listener;
    CScriptManager scripts_;
    CSlider* slider = nullptr;
};

TEST_F(SliderTest, ClickingTheTrackPutsTheThumbCentreUnderTheMouse)
{
    struct SCase {
        float x;
        float value;
    };
    // The thumb's centre travels from 110 to 290; the track's ends and the thumb's half beyond
    // them clamp.
    const SCase cases[] = {{100, 0.0f}, {105, 0.0f},  {110, 0.0f}, {146, 0.2f},
                           {200, 0.5f}, {281, 0.95f}, {290, 1.0f}, {300, 1.0f}};
    for (const bool continuous : {true, false}) {
        slider->SetContinuous(continuous);
        for (const SCase& c : cases) {
            // Every case starts at 0.3 so that a non-continuous slider can be seen keeping its old
            // value until the release.
            slider->SetValue(0.3f);
            rig.MoveMouse(c.x, 100);
            rig.PressLeft();
            rig.Frame();
            EXPECT_TRUE(slider->IsDragging());
            // Continuous: the value follows at once; otherwise only the drawn thumb does.
            EXPECT_NEAR(slider->GetValue(), continuous ? c.value : 0.3f, 1e-5f) << c.x;
            // The thumb offset is measured from the slider's centre at 200: -90 at value 0, +90 at
            // value 1, so 0.2 gives -54.
            EXPECT_NEAR(slider->GetThumbOffset(), -90.0f + 180.0f * c.value, 1e-3f) << c.x;
            rig.ReleaseLeft();
            rig.Frame();
            EXPECT_FALSE(slider->IsDragging());
            EXPECT_NEAR(slider->GetValue(), c.value, 1e-5f) << c.x;
            char value[16];
            std::snprintf(value, sizeof value, "%.2f", c.value);
            const std::string once = value;
            // A continuous slider calls the action both on the press and on the release; a
            // non-continuous one only on the release.
            EXPECT_EQ(Calls(), continuous ? once + " " + once : once) << c.x;
        }
    }
    slider->SetValue(0.0f);
    EXPECT_FLOAT_EQ(slider->GetThumbOffset(), -90.0f);
    slider->SetValue(1.0f);
    EXPECT_FLOAT_EQ(slider->GetThumbOffset(), 90.0f);
}

TEST_F(SliderTest, AVerticalSliderRunsFromTopToBottom)
{
    slider->SetVerticalOrientation(true);
    // Along y from 0 to 200, the thumb's centre runs from 10 to 190, so y 100 gives 90 / 180 =
    // 0.5.
    slider->SetRect(190, 0, 20, 200);
    for (const auto& [y, value] : {std::pair{0.0f, 0.0f}, std::pair{100.0f, 0.5f}, std::pair{190.0f, 1.0f}}) {
        Click(200, y);
        EXPECT_NEAR(slider->GetValue(), value, 1e-5f) << y;
    }
    CButtonObject* thumb = Thumb("thumb");
    slider->SetValue(0.0f);
    rig.Frame();
    EXPECT_FLOAT_EQ(thumb->GetX(), 0.0f);
    // At value 0 the vertical thumb sits straight above the slider's centre, 90 up, with no
    // sideways shift.
    EXPECT_FLOAT_EQ(thumb->GetY(), -90.0f);
}

TEST_F(SliderTest, DraggingTheThumbInNonContinuousModeMovesOnlyTheThumbUntilTheRelease)
{
    CButtonObject* thumb = Thumb("thumb");
    slider->SetContinuous(false);
    slider->SetValue(0.5f);
    rig.Frame();
    EXPECT_EQ(thumb->GetParent(), slider);
    // The thumb's screen x is the slider's 200 plus an offset of 0 at value 0.5.
    EXPECT_FLOAT_EQ(thumb->GetScreenX(), 200.0f);
    rig.MoveMouse(200, 100);
    rig.Frame();
    EXPECT_TRUE(thumb->IsMouseOver());
    listener.Take();
    rig.PressLeft();
    rig.Frame();
    EXPECT_EQ(listener.Take(), "press:thumb");
    // The slider takes the drag over from the pressed thumb in its next update.
    for (const float x : {230.0f, 263.0f, 290.0f}) {
        rig.MoveMouse(x, 130);
        rig.Frame();
        EXPECT_TRUE(slider->IsDragging());
        EXPECT_TRUE(thumb->IsPressedState());
        EXPECT_TRUE(thumb->IsHoldingMouse());
        EXPECT_TRUE(thumb->IsHitTestIgnored());
        // In non-continuous mode the thumb follows the mouse's x while the value and the action
        // wait for the release; the mouse's y of 130, below the track, does not matter once the
        // drag has begun.
        EXPECT_FLOAT_EQ(thumb->GetScreenX(), x);
        EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    }
    EXPECT_EQ(Calls(), "");
    rig.ReleaseLeft();
    rig.Frame();
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    EXPECT_EQ(Calls(), "1.00");
    EXPECT_FALSE(thumb->IsPressedState());
    EXPECT_FALSE(thumb->IsHoldingMouse());
    EXPECT_FALSE(thumb->IsHitTestIgnored());
    rig.Frame();
    // One frame later the thumb is still at 290, where value 1 puts it, and no further action
    // follows.
    EXPECT_FLOAT_EQ(thumb->GetScreenX(), 290.0f);
    EXPECT_EQ(Calls(), "");
}

TEST_F(SliderTest, AContinuousDragSendsTheActionEveryFrameChangedOrNot)
{
    CButtonObject* thumb = Thumb("thumb");
    slider->SetValue(0.5f);
    GrabThumbAt(200);
    rig.MoveMouse(146, 100);
    rig.Frame();
    rig.Frame();
    rig.ReleaseLeft();
    rig.Frame();
    // Every frame of a continuous drag calls the action: 0.50 in the frame that takes the drag
    // over, 0.20 in each of the two frames at x 146, and 0.20 again on the release.
    EXPECT_EQ(Calls(), "0.50 0.20 0.20 0.20");
    EXPECT_FLOAT_EQ(thumb->GetScreenX(), 146.0f);
}

TEST_F(SliderTest, WhileTheThumbIsDraggedNoOtherWidgetBecomesOver)
{
    Thumb("thumb");
    CWidgetObject* other = CreateWidget(&listener);
    other->SetName("other");
    other->SetZ(10);
    other->SetRect(240, 120, 60, 60);
    slider->SetValue(0.5f);
    GrabThumbAt(200);
    listener.Take();
    rig.MoveMouse(260, 150);
    rig.Frame();
    // Two frames over the other widget, which lies on top; none of them makes it the widget under
    // the mouse while the drag lasts.
    rig.Frame();
    EXPECT_FALSE(other->IsMouseOver());
    EXPECT_EQ(listener.Take(), "");
    rig.ReleaseLeft();
    rig.Frame();
    rig.Frame();
    // After the release the first frame ends the drag and the second gives the mouse to the widget
    // on top.
    EXPECT_TRUE(other->IsMouseOver());
    EXPECT_EQ(listener.Take(), "enter:other");
    // Dragging the track without a thumb holds nothing, but a release over a widget on top still
    // ends the drag.
    slider->SetThumbButton(nullptr);
    other->SetRect(240, 80, 60, 60);
    rig.MoveMouse(150, 100);
    rig.Frame();
    rig.PressLeft();
    rig.Frame();
    // Drains the action the press sent, so only what comes after shows.
    Calls();
    rig.MoveMouse(260, 100);
    rig.Frame();
    EXPECT_TRUE(other->IsMouseOver());
    rig.ReleaseLeft();
    rig.Frame();
    EXPECT_FALSE(slider->IsDragging());
    // The mouse at 260 gives (260 - 110) / 180 = 0.83; the move frame and the release both send
    // it, though the release happens over the other widget.
    EXPECT_EQ(Calls(), "0.83 0.83");
}

TEST_F(SliderTest, ArrowKeysAlongTheTrackStepTheValueWhileTheMouseIsOverIt)
{
    slider->SetValue(0.5f);
    rig.MoveMouse(150, 100);
    rig.Frame();
    Key(kRightArrow);
    // Each step along the track moves the value by 0.05.
    EXPECT_NEAR(slider->GetValue(), 0.55f, 1e-5f);
    Key(kLeftArrow);
    Key(kLeftArrow);
    EXPECT_NEAR(slider->GetValue(), 0.45f, 1e-5f);
    EXPECT_EQ(Calls(), "0.55 0.50 0.45");
    // Keys across the track, or at the end already, change nothing and send nothing.
    Key(kUpArrow);
    Key(kDownArrow);
    slider->SetValue(1.0f);
    // At 1 already, a right step changes nothing and sends nothing, just as up and down do on a
    // horizontal slider.
    Key(kRightArrow);
    EXPECT_EQ(Calls(), "");
    // Not under the mouse: the keys belong to someone else.
    rig.MoveMouse(150, 200);
    rig.Frame();
    Key(kLeftArrow);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    // Over the thumb counts as over the slider.
    CButtonObject* thumb = Thumb("thumb");
    rig.Frame();
    rig.MoveMouse(290, 100);
    rig.Frame();
    EXPECT_TRUE(thumb->IsMouseOver());
    // The thumb takes the mouse from the slider, yet the keys still reach the slider.
    EXPECT_FALSE(slider->IsMouseOver());
    Key(kLeftArrow);
    EXPECT_NEAR(slider->GetValue(), 0.95f, 1e-5f);
    EXPECT_EQ(Calls(), "0.95");
    // A vertical slider takes up and down; up goes towards 0.
    slider->SetThumbButton(nullptr);
    slider->SetVerticalOrientation(true);
    slider->SetRect(190, 0, 20, 200);
    rig.MoveMouse(200, 50);
    rig.Frame();
    Key(kUpArrow);
    Key(kLeftArrow);
    // The value starts at 0.95: up brings it to 0.90, left does nothing on a vertical slider, and
    // down brings it back to 0.95.
    EXPECT_NEAR(slider->GetValue(), 0.9f, 1e-5f);
    Key(kDownArrow);
    EXPECT_EQ(Calls(), "0.90 0.95");
}

TEST_F(SliderTest, TheShortcutSendsTheActionWithTheValueAsItIs)
{
    slider->SetValue(0.25f);
    // The shortcut works wherever the mouse is, even at (0, 0), far off the track.
    slider->SetKeyShortcut(kKeyV);
    rig.MoveMouse(0, 0);
    Key(kKeyV);
    EXPECT_EQ(Calls(), "0.25");
    // An arrow key as the shortcut fires once, as the shortcut.
    slider->SetKeyShortcut(kRightArrow);
    rig.MoveMouse(150, 100);
    rig.Frame();
    Key(kRightArrow);
    // With the mouse over the track, the arrow counts only as the shortcut: the action fires once
    // with 0.25, and the value does not step.
    EXPECT_EQ(Calls(), "0.25");
}

TEST_F(SliderTest, SetValueClampsAndSendsNoActionAndTheThumbFollowsAtTheNextUpdate)
{
    CButtonObject* thumb = Thumb("thumb");
    struct SCase {
        float set;
        float value;
    };
    const SCase cases[] = {{1.5f, 1.0f},
                           {-2.0f, 0.0f},
                           {0.25f, 0.25f},
                           {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const SCase& c : cases) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->GetValue(), c.value);
        rig.Frame();
        // The thumb moves only in the frame, to -90 + 180 times the value.
        EXPECT_FLOAT_EQ(thumb->GetX(), -90.0f + 180.0f * c.value);
    }
    EXPECT_EQ(Calls(), "");
}

TEST_F(SliderTest, ATrackNoLongerThanItsThumbNeverDividesByZero)
{
    // 20 long with a thumb of 20, then of 30: the thumb stays centred and each half of the
    // track chooses one end.
    slider->SetRect(190, 90, 20, 20);
    for (const int thumbSize : {20, 30}) {
        slider->SetThumbSize(thumbSize);
        Click(195, 100);
        EXPECT_EQ(slider->GetValue(), 0.0f);
        Click(205, 100);
        EXPECT_EQ(slider->GetValue(), 1.0f);
        EXPECT_EQ(slider->GetThumbOffset(), 0.0f);
    }
    // Eight values: two thumb sizes, two clicks each, and each click sends the action on the press
    // and again on the release.
    EXPECT_EQ(Calls(), "0.00 0.00 1.00 1.00 0.00 0.00 1.00 1.00");
    // No rectangle at all: nothing to hit, nothing to divide.
    CSlider* bare = CreateSlider();
    bare->SetValue(0.7f);
    EXPECT_EQ(bare->GetThumbOffset(), 0.0f);
    rig.Frame();
    slider->SetThumbSize(-5);
    // A negative thumb size is stored as 0.
    EXPECT_EQ(slider->GetThumbSize(), 0);
}

TEST_F(SliderTest, AThumbDestroyedOrReplacedDuringTheDragIsLetGo)
{
    CButtonObject* thumb = Thumb("thumb");
    slider->SetValue(0.5f);
    GrabThumbAt(200);
    ASSERT_TRUE(slider->IsDragging());
    thumb->Destroy();
    // The slider lets go of the destroyed thumb in the next frame, and the drag goes on without a
    // thumb; the release at 290 still sets 1.
    rig.Frame();
    EXPECT_EQ(slider->GetThumbButton(), nullptr);
    rig.MoveMouse(290, 100);
    rig.ReleaseLeft();
    rig.Frame();
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    Calls();

    // A new thumb in the middle of a drag: the former one holds nothing any more.
    CButtonObject* first = Thumb("first");
    rig.Frame();
    GrabThumbAt(290);
    ASSERT_TRUE(first->IsHoldingMouse());
    // Handing over the thumb during the drag frees the former one at once and makes the new one
    // ignore hit tests until the release.
    CButtonObject* second = Thumb("second");
    EXPECT_FALSE(first->IsHoldingMouse());
    EXPECT_FALSE(first->IsHitTestIgnored());
    EXPECT_TRUE(second->IsHitTestIgnored());
    rig.MoveMouse(200, 100);
    rig.ReleaseLeft();
    rig.Frame();
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    EXPECT_FALSE(second->IsHitTestIgnored());
    EXPECT_FALSE(second->IsHoldingMouse());
}

TEST_F(SliderTest, DisablingOrPausingDuringADragDropsItAndFreesTheThumb)
{
    CButtonObject* thumb = Thumb("thumb");
    slider->SetContinuous(false);
    slider->SetValue(0.5f);
    for (const bool pause : {false, true}) {
        GrabThumbAt(200);
        rig.MoveMouse(290, 100);
        rig.Frame();
        ASSERT_TRUE(slider->IsDragging());
        if (pause) {
            // Stop() ends the drag at once, just as disabling does, and frees the thumb without
            // waiting for a frame.
            slider->Stop();
        } else {
            slider->SetEnabled(false);
        }
        EXPECT_FALSE(slider->IsDragging()) << pause;
        EXPECT_FALSE(thumb->IsHoldingMouse()) << pause;
        EXPECT_FALSE(thumb->IsHitTestIgnored()) << pause;
        rig.ReleaseLeft();
        rig.Frame();
        // The drag is dropped before the release, so the non-continuous value stays at 0.5 and no
        // action is sent.
        EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f) << pause;
        if (pause)
            slider->Go();
        else
            slider->SetEnabled(true);
    }
    EXPECT_EQ(Calls(), "");
}

TEST_F(SliderTest, EachAnimationHasOneOwnerAndSettingItAgainChangesNothing)
{
    CAnimation* thumb = rig.Picture("t.png", 20, 20, 0xFFFFFFFFu);
    slider->SetThumbAnimation(thumb);
    // Setting the same animation again in its own slot is accepted; any other slot, on this or on
    // another widget, throws and stays empty.
    slider->SetThumbAnimation(thumb);
    EXPECT_EQ(slider->GetThumbAnimation(), thumb);
    EXPECT_TRUE(IsWidgetAnimationOwned(thumb));
    EXPECT_THROW(slider->SetFillAnimation(thumb), std::invalid_argument);
    EXPECT_EQ(slider->GetFillAnimation(), nullptr);
    CCheckBox* box = CreateCheckBox();
    EXPECT_THROW(box->SetOnAnimation(thumb), std::invalid_argument);
    // Emptying the slot frees the animation.
    CAnimation* fill = rig.Picture("f.png", 200, 20, 0xFFFFFFFFu);
    slider->SetFillAnimation(fill);
    // Setting the slot to null lets go of the animation, so it is no longer owned.
    slider->SetFillAnimation(nullptr);
    EXPECT_FALSE(IsWidgetAnimationOwned(fill));
    EXPECT_EQ(slider->GetFillAnimation(), nullptr);
}

TEST_F(SliderTest, ScriptsMakeAndReadSliders)
{
    rig.folder.Write("t.png", ZAV::Test::SolidPicture(20, 20, 0xFFFFFFFFu));
    ZAV::Test::RunScript(L(), R"(
        s = CreateSlider()
        s:SetThumbSize(12)
        s:SetValue(2)
        s:SetContinuous(false)
        s:SetVerticalOrientation(true)
        t = CreateAnimationByPathStr("t.png")
        s:SetThumbAnimation(t)
        s:SetFillAnimation(CreateAnimationByPathStr("t.png"))
        s:SetBackgroundAnimation(CreateAnimationByPathStr("t.png"))
        b = CreateButton(nil, nil, nil, "knob", nil)
        s:SetThumbButton(b)
        state = tostring(s:GetValue()) .. "," .. s:GetThumbSize() .. "," .. tostring(s:IsContinuous()) .. ","
            .. tostring(s:IsDragging()) .. "," .. b:GetParent():GetName()
        ok, message = pcall(function() slider:SetThumbAnimation(t) end))");
    // SetValue(2) clamps to 1; the new slider has no name, so the thumb's parent name adds nothing
    // after the last comma.
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "state"), "1,12,false,false,");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "ok"), "false");
    // The fixture's slider may not take t, which s owns already; pcall turns the throw into a Lua
    // error that carries this message.
    EXPECT_NE(ZAV::Test::GlobalText(L(), "message").find("belongs to a widget already"), std::string::npos);
}

} // namespace
} // namespace ZAV
