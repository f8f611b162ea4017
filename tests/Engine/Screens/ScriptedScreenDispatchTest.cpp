#include "ScriptedScreenRig.h"

#include "Engine/Object/InputContext.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Object/ObjectManager.h"
#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/GameObject.h"
#include "Engine/Widgets/TextObject.h"
#include "Scripting/Binding/Binding.h"

#include <functional>
#include <ostream>
#include <string>

namespace ZAV::Test {
namespace {

class ScriptedScreenDispatchTest : public ScriptedScreenTest {
protected:
    ScriptedScreenDispatchTest()
    {
        screen_ = CreateScreen();
        apple_ = CreateObject(*screen_, "apple", 200, 200);
        Run("okButton = CreateButton(CreateAnimationByPathStr('button.png'), nil, nil, 'ok', screen)");
        button_ = Lua::Global(State(), "okButton").As<CButtonObject*>();
        button_->SetXY(400, 400);
        button_->SetRect(380, 380, 40, 40);
        rig.engine.manager->SetFocus(screen_);
        Frame();
        TakeCalls();
    }

    // One frame with the mouse at (x, y) and what the script heard in it.
    std::string FrameAt(float x, float y)
    {
        rig.MoveMouse(x, y);
        Frame();
        return TakeCalls();
    }

    CScriptedScreen* screen_ = nullptr;
    CGameObject* apple_ = nullptr;
    CButtonObject* button_ = nullptr;
};

// The whole conversation of a screen with its script for one scripted sequence of input, frame
// by frame: the mouse enters an object, rests, clicks with either button, turns the wheel, moves
// onto a button and clicks it, goes back, and the screen is covered and uncovered.
TEST_F(ScriptedScreenDispatchTest, TheScriptHearsEveryEventInOrderWithItsArguments)
{
    EXPECT_EQ(FrameAt(10, 10), "OnMouseMove(10,10;0,0) OnUpdate");
    EXPECT_EQ(FrameAt(200, 200),
              "OnMouseMove(200,200;10,10) OnObjectMouseEnter(apple) OnUpdateCursorOverObject(apple) OnUpdate");
    // Resting on the object: the cursor callback every frame, no movement.
    EXPECT_EQ(FrameAt(200, 200), "OnUpdateCursorOverObject(apple) OnUpdate");

    rig.PressLeft();
    EXPECT_EQ(FrameAt(200, 200),
              "OnUpdateCursorOverObject(apple) OnUpdate OnObjectMouseDown(apple) OnMouseDown(apple)");
    rig.ReleaseLeft();
    EXPECT_EQ(FrameAt(200, 200),
              "OnUpdateCursorOverObject(apple) OnUpdate OnObjectMouseUp(apple) OnMouseUp(apple)");
    rig.PressRight();
    EXPECT_EQ(FrameAt(200, 200),
              "OnUpdateCursorOverObject(apple) OnUpdate OnObjectRightMouseDown(apple) OnRightMouseDown(apple)");
    rig.ReleaseRight();
    EXPECT_EQ(FrameAt(200, 200),
              "OnUpdateCursorOverObject(apple) OnUpdate OnObjectRightMouseUp(apple) OnRightMouseUp(apple)");
    // Two notches of one frame are reported once, as their sum.
    rig.TurnWheel(1);
    rig.TurnWheel(1);
    EXPECT_EQ(FrameAt(200, 200), "OnUpdateCursorOverObject(apple) OnUpdate OnMouseWheelRotate(2,apple)");

    // Onto the button, which the update pass reaches after the screen.
    EXPECT_EQ(FrameAt(400, 400), "OnMouseMove(400,400;200,200) OnObjectMouseLeave(apple) OnUpdate "
                                 "OnWidgetMouseEnter(ok) OnButtonMouseEnter(ok)");
    EXPECT_EQ(screen_->GetWidgetUnderMouse(), button_);
    EXPECT_EQ(screen_->GetButtonUnderMouse(), button_);
    EXPECT_EQ(FrameAt(400, 400), "OnUpdateCursorOverObject(ok) OnUpdate");
    // The screen reads the buttons itself: a click on the button reaches it with no object.
    rig.PressLeft();
    EXPECT_EQ(FrameAt(400, 400), "OnUpdateCursorOverObject(ok) OnUpdate OnMouseDown(nil) OnButtonPress(ok)");
    rig.ReleaseLeft();
    EXPECT_EQ(FrameAt(400, 400), "OnUpdateCursorOverObject(ok) OnUpdate OnMouseUp(nil) OnButtonDepress(ok) "
                                 "OnBeforeSendWidgetAction(ok) OnAfterSendWidgetAction(ok)");
    rig.TurnWheel(-1);
    EXPECT_EQ(FrameAt(400, 400), "OnUpdateCursorOverObject(ok) OnUpdate OnMouseWheelRotate(-1,nil)");

    // Off the button (which the screen still sees under the mouse, as it comes first in the pass),
    // then back onto the object.
    EXPECT_EQ(FrameAt(600, 600), "OnMouseMove(600,600;400,400) OnUpdateCursorOverObject(ok) OnUpdate "
                                 "OnWidgetMouseLeave(ok) OnButtonMouseLeave(ok)");
    EXPECT_EQ(screen_->GetWidgetUnderMouse(), nullptr);
    EXPECT_EQ(screen_->GetButtonUnderMouse(), nullptr);
    EXPECT_EQ(FrameAt(200, 200),
              "OnMouseMove(200,200;600,600) OnObjectMouseEnter(apple) OnUpdateCursorOverObject(apple) OnUpdate");

    // Covered by another focused object: the object is left, the screen stops and hears nothing.
    CObject* cover = ZAV::CreateObject();
    rig.engine.manager->SetFocus(cover);
    EXPECT_EQ(TakeCalls(), "OnObjectMouseLeave(apple) OnLostFocus");
    EXPECT_TRUE(screen_->IsPaused());
    EXPECT_EQ(screen_->GetObjectUnderMouse(), apple_);
    EXPECT_EQ(FrameAt(10, 10), "");
    // Uncovered: the kept object is entered again though the mouse has gone; the next frame
    // reports the move from where the screen last saw the mouse, and the leave.
    rig.engine.manager->RemoveFromFocusStack(cover);
    EXPECT_EQ(TakeCalls(), "OnObjectMouseEnter(apple) OnUpdateCursorOverObject(apple) OnGainFocus");
    EXPECT_FALSE(screen_->IsPaused());
    EXPECT_EQ(FrameAt(10, 10), "OnMouseMove(10,10;200,200) OnObjectMouseLeave(apple) OnUpdate");
}

TEST_F(ScriptedScreenDispatchTest, WithoutMouseCallbacksOnlyTheUpdateIsHeardAndTheObjectIsKept)
{
    EXPECT_EQ(FrameAt(200, 200),
              "OnMouseMove(200,200;0,0) OnObjectMouseEnter(apple) OnUpdateCursorOverObject(apple) OnUpdate");
    Run("mouseCallbacksAllowed = false");
    rig.PressLeft();
    rig.TurnWheel(3);
    EXPECT_EQ(FrameAt(10, 10), "OnUpdate");
    rig.ReleaseLeft();
    EXPECT_EQ(FrameAt(20, 20), "OnUpdate");
    EXPECT_EQ(screen_->GetObjectUnderMouse(), apple_);
    Run("mouseCallbacksAllowed = true");
    EXPECT_EQ(FrameAt(20, 20), "OnMouseMove(20,20;200,200) OnObjectMouseLeave(apple) OnUpdate");
}

TEST_F(ScriptedScreenDispatchTest, MovingFromObjectToObjectLeavesBeforeItEnters)
{
    // The pear overlaps the apple from x 210 to 220.
    CGameObject* pear = CreateObject(*screen_, "pear", 230, 200);
    FrameAt(200, 200);
    EXPECT_EQ(FrameAt(245, 200), "OnMouseMove(245,200;200,200) OnObjectMouseLeave(apple) "
                                 "OnObjectMouseEnter(pear) OnUpdateCursorOverObject(pear) OnUpdate");
    EXPECT_EQ(screen_->GetObjectUnderMouse(), pear);
    // Where the two overlap and are drawn alike, the one registered first is under the mouse...
    EXPECT_EQ(FrameAt(215, 200), "OnMouseMove(215,200;245,200) OnObjectMouseLeave(pear) "
                                 "OnObjectMouseEnter(apple) OnUpdateCursorOverObject(apple) OnUpdate");
    // ...and otherwise the one drawn on top.
    pear->SetZ(1.0f);
    EXPECT_EQ(FrameAt(215, 200),
              "OnObjectMouseLeave(apple) OnObjectMouseEnter(pear) OnUpdateCursorOverObject(pear) OnUpdate");
}

TEST_F(ScriptedScreenDispatchTest, AClickOnEmptySpaceReportsOnlyTheGeneralCallbacks)
{
    FrameAt(600, 600);
    rig.PressLeft();
    EXPECT_EQ(FrameAt(600, 600), "OnUpdate OnMouseDown(nil)");
    rig.ReleaseLeft();
    rig.PressRight();
    EXPECT_EQ(FrameAt(600, 600), "OnUpdate OnMouseUp(nil) OnRightMouseDown(nil)");
    // A press and a release in one frame report the press only.
    rig.ReleaseRight();
    rig.PressLeft();
    rig.ReleaseLeft();
    EXPECT_EQ(FrameAt(600, 600), "OnUpdate OnMouseDown(nil) OnRightMouseUp(nil)");
}

TEST_F(ScriptedScreenDispatchTest, ObjectsThatRefuseInputAreNeverUnderTheMouse)
{
    apple_->SetAcceptUserInput(false);
    EXPECT_EQ(FrameAt(200, 200), "OnMouseMove(200,200;0,0) OnUpdate");
    EXPECT_EQ(screen_->GetObjectUnderMouse(), nullptr);
    apple_->SetAcceptUserInput(true);
    EXPECT_EQ(FrameAt(200, 200), "OnObjectMouseEnter(apple) OnUpdateCursorOverObject(apple) OnUpdate");

    // A screen that refuses input keeps the object it had.
    screen_->SetAcceptUserInput(false);
    EXPECT_EQ(FrameAt(10, 10), "OnMouseMove(10,10;200,200) OnUpdateCursorOverObject(apple) OnUpdate");
    EXPECT_EQ(screen_->GetObjectUnderMouse(), apple_);

    // Out of the window the mouse is over nothing.
    screen_->SetAcceptUserInput(true);
    FrameAt(200, 200);
    rig.engine.cursorInClientArea = false;
    EXPECT_EQ(FrameAt(200, 200), "OnObjectMouseLeave(apple) OnUpdate");
}

// Whichever the update pass reaches first, the mouse goes to what is drawn in front at the
// pointer: a button behind the object yields to it though the pass reaches the button before the
// screen, and a button in front of the object keeps the mouse though the pass reaches it after.
TEST_F(ScriptedScreenDispatchTest, TheMouseGoesToWhatIsDrawnInFrontWhicheverThePassReachesFirst)
{
    button_->SetXY(200, 200);
    button_->SetRect(180, 180, 40, 40);
    button_->SetLayer(-1.0f);
    rig.engine.manager->RequestSort();
    EXPECT_EQ(FrameAt(200, 200),
              "OnMouseMove(200,200;0,0) OnObjectMouseEnter(apple) OnUpdateCursorOverObject(apple) OnUpdate");
    EXPECT_EQ(screen_->GetObjectUnderMouse(), apple_);
    EXPECT_FALSE(button_->IsMouseOver());

    button_->SetLayer(1.0f);
    rig.engine.manager->RequestSort();
    EXPECT_EQ(FrameAt(200, 200),
              "OnObjectMouseLeave(apple) OnUpdate OnWidgetMouseEnter(ok) OnButtonMouseEnter(ok)");
    EXPECT_EQ(screen_->GetObjectUnderMouse(), nullptr);
    EXPECT_TRUE(button_->IsMouseOver());
}

// Quick clicks on a button that lies in front of part of the apple, with the pointer on both: after
// each release the button rests for its pressed-state time and takes no press, yet the pointer stays
// its own. The apple is never entered, left or pressed, the button never left, whatever the gap
// between a release and the next press; the button acts on the clicks that come after its rest.
TEST_F(ScriptedScreenDispatchTest, QuickClicksOnAButtonInFrontNeverReachWhatLiesBehindIt)
{
    struct SCase {
        const char* label;
        float rest; // the button's pressed-state time
        int clicks;
        int gap; // frames from a release to the next press
        int actions;
    };
    constexpr float kDefaultRest = CButtonObject::kDefaultPressedStateDuration;
    // 0.04 s rests through the two frames after a release.
    const SCase cases[] = {
        {"double, next frame", kDefaultRest, 2, 1, 2},        {"double, two frames", kDefaultRest, 2, 2, 2},
        {"double, three frames", kDefaultRest, 2, 3, 2},      {"triple, next frame", kDefaultRest, 3, 1, 3},
        {"triple, two frames", kDefaultRest, 3, 2, 3},        {"triple, three frames", kDefaultRest, 3, 3, 3},
        {"double within a long rest", 0.04f, 2, 1, 1},        {"double at the end of a long rest", 0.04f, 2, 2, 1},
        {"double after a long rest", 0.04f, 2, 3, 2},         {"triple within a long rest", 0.04f, 3, 1, 2},
        {"triple at the end of a long rest", 0.04f, 3, 2, 2}, {"triple after a long rest", 0.04f, 3, 3, 3},
    };
    button_->SetXY(215, 200);
    button_->SetLayer(1.0f);
    rig.engine.manager->RequestSort();
    constexpr float kX = 205.0f;
    constexpr float kY = 200.0f;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        button_->SetPressedStateDuration(c.rest);
        FrameAt(600, 600);
        FrameAt(kX, kY);
        ASSERT_TRUE(button_->IsMouseOver());
        TakeCalls();
        std::string heard;
        const auto frame = [&] {
            heard += FrameAt(kX, kY) + " ";
            EXPECT_EQ(screen_->GetObjectUnderMouse(), nullptr);
            EXPECT_TRUE(button_->IsMouseOver());
        };
        for (int click = 0; click < c.clicks; ++click) {
            if (click > 0)
                for (int idle = 1; idle < c.gap; ++idle)
                    frame();
            rig.PressLeft();
            frame();
            rig.ReleaseLeft();
            frame();
        }
        for (int idle = 0; idle < 4; ++idle)
            frame();
        EXPECT_EQ(heard.find("apple"), std::string::npos) << heard;
        EXPECT_EQ(heard.find("Leave"), std::string::npos) << heard;
        EXPECT_EQ(heard.find("Enter"), std::string::npos) << heard;
        std::size_t actions = 0;
        for (std::size_t at = heard.find("OnAfterSendWidgetAction(ok)"); at != std::string::npos;
             at = heard.find("OnAfterSendWidgetAction(ok)", at + 1))
            ++actions;
        EXPECT_EQ(actions, static_cast<std::size_t>(c.actions)) << heard;
    }
}

TEST_F(ScriptedScreenDispatchTest, TheTooltipFadesInOnlyWhileTheScriptAllowsIt)
{
    CTextObject* tooltip = apple_->GetTooltip();
    tooltip->SetOpacity(0.0f);
    EXPECT_EQ(FrameAt(200, 200), "OnMouseMove(200,200;0,0) OnObjectMouseEnter(apple) "
                                 "CanUpdateCursorOverObject(apple) OnUpdateCursorOverObject(apple) OnUpdate");
    EXPECT_GT(tooltip->GetOpacity(), 0.0f);
    Run("cursorUpdateAllowed = false");
    EXPECT_EQ(FrameAt(200, 200), "CanUpdateCursorOverObject(apple) OnUpdateCursorOverObject(apple) OnUpdate");
    EXPECT_EQ(tooltip->GetOpacity(), 0.0f);
    Run("cursorUpdateAllowed = true");
    FrameAt(200, 200);
    EXPECT_GT(tooltip->GetOpacity(), 0.0f);
    // Over the picture it names, it keeps off the picture.
    nreRect apple = apple_->GetScreenBounds();
    apple.OrderCorners();
    tooltip->SetText("A");
    tooltip->SetTooltipInfo(0, 0, 4, 4, 2);
    FrameAt(200, 200);
    EXPECT_GE(tooltip->GetScreenY(), apple.y2);
    // Leaving clears it.
    FrameAt(10, 10);
    EXPECT_EQ(tooltip->GetOpacity(), 0.0f);
}

TEST_F(ScriptedScreenDispatchTest, ShowAndHideAreReportedButScreenShowAndTheEndOfAFadeAreNot)
{
    Run("screen:Hide()");
    EXPECT_EQ(TakeCalls(), "OnHide");
    EXPECT_TRUE(screen_->IsHidden());
    Run("screen:Show()");
    EXPECT_EQ(TakeCalls(), "OnShow");
    EXPECT_TRUE(screen_->IsScreenShowing());
    Run("screen:ScreenShow() screen:SetFadeSpeedMultiplier(0) screen:ScreenHide()");
    Run("recordUpdates = false");
    Frame();
    EXPECT_TRUE(screen_->IsHidden());
    EXPECT_EQ(TakeCalls(), "");
}

// The object under the mouse is a weak reference: one destroyed by other means than
// DeleteObject is forgotten once deleted; its leave comes while the object manager deletes it,
// before anything else of the next frame.
TEST_F(ScriptedScreenDispatchTest, AnObjectDestroyedUnderTheMouseIsLeftAsItIsDeletedAndForgotten)
{
    FrameAt(200, 200);
    Run("apple:Destroy()");
    rig.PressLeft();
    EXPECT_EQ(FrameAt(200, 200), "OnObjectMouseLeave(apple) OnUpdate OnMouseDown(nil)");
    EXPECT_EQ(screen_->GetObjectUnderMouse(), nullptr);
    EXPECT_FALSE(screen_->HasObject("apple"));
    EXPECT_TRUE(screen_->GetObjectNames().empty());
}

// A script that pairs the two (a hover count, a sound started on the entry and stopped on the
// leave) hears one leave for each entry, however the object stops being under the pointer.
class ScriptedScreenPointerGoesTest;

struct SPointerGoes {
    const char* label;
    std::function<void(ScriptedScreenPointerGoesTest&)> act;
    // Entries (and so leaves) of the apple from the first entry to the end.
    int entries;
};

void PrintTo(const SPointerGoes& c, std::ostream* out)
{
    *out << c.label;
}

class ScriptedScreenPointerGoesTest : public ScriptedScreenDispatchTest,
                                      public testing::WithParamInterface<SPointerGoes> {
public:
    // For the table's steps, which leave what the script hears to the test.
    void MoveTo(float x, float y)
    {
        rig.MoveMouse(x, y);
        Frame();
    }
    using ScriptedScreenDispatchTest::screen_;
    using ScriptedScreenTest::CreateObject;
    using ScriptedScreenTest::rig;
    using ScriptedScreenTest::Run;

protected:
    int Count(const std::string& calls, const std::string& call)
    {
        int count = 0;
        for (std::size_t at = calls.find(call); at != std::string::npos; at = calls.find(call, at + 1))
            ++count;
        return count;
    }
};

TEST_P(ScriptedScreenPointerGoesTest, EveryEntryGetsOneLeave)
{
    std::string heard = FrameAt(200, 200);
    ASSERT_EQ(Count(heard, "OnObjectMouseEnter(apple)"), 1);
    GetParam().act(*this);
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    // Whatever is still entered is left as the pointer goes off everything.
    MoveTo(600, 600);
    MoveTo(600, 600);
    heard += " " + TakeCalls();
    SCOPED_TRACE(heard);
    EXPECT_EQ(Count(heard, "OnObjectMouseEnter(apple)"), GetParam().entries);
    EXPECT_EQ(Count(heard, "OnObjectMouseLeave(apple)"), GetParam().entries);
    EXPECT_EQ(Count(heard, "OnObjectMouseEnter(pear)"), Count(heard, "OnObjectMouseLeave(pear)"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ScriptedScreenPointerGoesTest,
    testing::Values(
        SPointerGoes{"PointerMovesOff", [](ScriptedScreenPointerGoesTest& t) { t.MoveTo(600, 600); }, 1},
        SPointerGoes{"PointerLeavesTheWindow",
                     [](ScriptedScreenPointerGoesTest& t) {
                         t.rig.engine.cursorInClientArea = false;
                         t.MoveTo(200, 200);
                         t.rig.engine.cursorInClientArea = true;
                         t.MoveTo(600, 600);
                     },
                     1},
        SPointerGoes{"Hidden", [](ScriptedScreenPointerGoesTest& t) { t.Run("apple:SetVisible(false)"); }, 1},
        SPointerGoes{"HitTestIgnored",
                     [](ScriptedScreenPointerGoesTest& t) { t.Run("apple:SetIgnoreHitTest(true)"); }, 1},
        SPointerGoes{"RefusesInput",
                     [](ScriptedScreenPointerGoesTest& t) { t.Run("apple:SetAcceptUserInput(false)"); }, 1},
        SPointerGoes{"CoveredByAnObjectInFront",
                     [](ScriptedScreenPointerGoesTest& t) { t.CreateObject(*t.screen_, "pear", 200, 200, 5); }, 1},
        SPointerGoes{"DeletedByTheScreen",
                     [](ScriptedScreenPointerGoesTest& t) { t.Run("screen:DeleteObject('apple')"); }, 1},
        SPointerGoes{"DeletedFromItsOwnLeave",
                     [](ScriptedScreenPointerGoesTest& t) {
                         t.Run("function LRecordingScreen:OnObjectMouseLeave(object)"
                               " table.insert(calls, 'OnObjectMouseLeave(' .. object:GetName() .. ')')"
                               " screen:DeleteObject(object:GetName()) end");
                         t.MoveTo(600, 600);
                     },
                     1},
        SPointerGoes{"Destroyed", [](ScriptedScreenPointerGoesTest& t) { t.Run("apple:Destroy()"); }, 1},
        SPointerGoes{"DestroyedBeforeTheScreensUpdate",
                     [](ScriptedScreenPointerGoesTest& t) {
                         // Destroyed by something the pass reaches before the screen: the
                         // pointer check itself finds it gone.
                         t.Run("apple:Destroy()");
                         InputContext pass;
                         t.screen_->Update(0.0f, pass);
                     },
                     1},
        SPointerGoes{"DestroyedWhileCovered",
                     [](ScriptedScreenPointerGoesTest& t) {
                         t.rig.engine.manager->SetFocus(ZAV::CreateObject());
                         t.Run("apple:Destroy()");
                     },
                     1},
        SPointerGoes{"CoveredByAnotherScreen",
                     [](ScriptedScreenPointerGoesTest& t) { t.rig.engine.manager->SetFocus(ZAV::CreateObject()); },
                     1},
        SPointerGoes{"CoveredAndUncovered",
                     [](ScriptedScreenPointerGoesTest& t) {
                         CObject* cover = ZAV::CreateObject();
                         t.rig.engine.manager->SetFocus(cover);
                         t.MoveTo(600, 600);
                         cover->Destroy();
                     },
                     2},
        SPointerGoes{"TheScreenGoes",
                     [](ScriptedScreenPointerGoesTest& t) {
                         t.screen_->Destroy();
                         t.rig.engine.manager->SetFocus(ZAV::CreateObject());
                     },
                     1}),
    [](const testing::TestParamInfo<SPointerGoes>& info) { return std::string(info.param.label); });

TEST_F(ScriptedScreenDispatchTest, DeletingTheObjectUnderTheMouseLeavesItFirst)
{
    FrameAt(200, 200);
    Run("screen:DeleteObject('apple') underMouse = screen:GetObjectUnderMouse()");
    EXPECT_EQ(TakeCalls(), "OnObjectMouseLeave(apple)");
    EXPECT_EQ(Global("underMouse"), "nil");
    // Deleting it again from inside its leave callback neither loops nor leaves twice.
    CreateObject(*screen_, "pear", 200, 200);
    FrameAt(200, 200);
    Run("function LRecordingScreen:OnObjectMouseLeave(object) screen:DeleteObject(object:GetName()) end");
    Run("screen:DeleteObject('pear')");
    EXPECT_FALSE(screen_->HasObject("pear"));
}

// The widget and button under the mouse are weak references too: a button deleted under the
// mouse is no longer named to the script.
TEST_F(ScriptedScreenDispatchTest, AButtonDeletedUnderTheMouseIsForgotten)
{
    FrameAt(400, 400);
    EXPECT_EQ(FrameAt(400, 400), "OnUpdateCursorOverObject(ok) OnUpdate");
    Run("okButton:Destroy()");
    EXPECT_EQ(FrameAt(400, 400), "OnUpdate");
    EXPECT_EQ(screen_->GetWidgetUnderMouse(), nullptr);
    EXPECT_EQ(screen_->GetButtonUnderMouse(), nullptr);
    rig.engine.manager->SetFocus(ZAV::CreateObject());
    EXPECT_EQ(TakeCalls(), "OnLostFocus");
}

// A covered widget loses the mouse with the focus: its leave reaches the script, and nothing
// is under the mouse afterwards.
TEST_F(ScriptedScreenDispatchTest, LosingTheFocusOverAButtonLetsTheButtonGo)
{
    FrameAt(400, 400);
    FrameAt(400, 400);
    CObject* cover = ZAV::CreateObject();
    rig.engine.manager->SetFocus(cover);
    EXPECT_EQ(TakeCalls(),
              "OnUpdateCursorOverObject(ok) OnWidgetMouseLeave(ok) OnButtonMouseLeave(ok) OnLostFocus");
    EXPECT_FALSE(button_->IsMouseOver());
    EXPECT_EQ(screen_->GetWidgetUnderMouse(), nullptr);
    EXPECT_EQ(screen_->GetButtonUnderMouse(), nullptr);
}

// A screen destroyed at once (a scene that closes) with something under the mouse loses the
// focus afterwards: its script still hears the leave, so that what it chose on the entry (the
// hand cursor over its Back button) does not outlive it.
struct SDestroyedUnderMouse {
    const char* label;
    float x;
    float y;
    const char* heard;
};

void PrintTo(const SDestroyedUnderMouse& c, std::ostream* out)
{
    *out << c.label;
}

class ScriptedScreenDestroyedUnderMouseTest : public ScriptedScreenDispatchTest,
                                              public testing::WithParamInterface<SDestroyedUnderMouse> {};

TEST_P(ScriptedScreenDestroyedUnderMouseTest, AScreenDestroyedWithSomethingUnderTheMouseHearsItsLeave)
{
    FrameAt(GetParam().x, GetParam().y);
    FrameAt(GetParam().x, GetParam().y);
    screen_->Destroy();
    rig.engine.manager->SetFocus(ZAV::CreateObject());
    EXPECT_EQ(TakeCalls(), GetParam().heard);
    EXPECT_EQ(screen_->GetObjectUnderMouse(), nullptr);
    EXPECT_EQ(screen_->GetWidgetUnderMouse(), nullptr);
    EXPECT_FALSE(button_->IsMouseOver());
}

INSTANTIATE_TEST_SUITE_P(
    UnderTheMouse, ScriptedScreenDestroyedUnderMouseTest,
    testing::Values(SDestroyedUnderMouse{"Object", 200, 200, "OnObjectMouseLeave(apple) OnLostFocus"},
                    SDestroyedUnderMouse{"Button", 400, 400,
                                         "OnWidgetMouseLeave(ok) OnButtonMouseLeave(ok) OnLostFocus"},
                    SDestroyedUnderMouse{"Nothing", 600, 600, "OnLostFocus"}),
    [](const testing::TestParamInfo<SDestroyedUnderMouse>& info) { return std::string(info.param.label); });

// The script's frame update may pause the screen: the buttons of that frame are not reported,
// and a paused screen is not updated at all.
TEST_F(ScriptedScreenDispatchTest, AScreenPausedByItsOwnUpdateHearsNoButtons)
{
    FrameAt(200, 200);
    Run("function LRecordingScreen:OnUpdate() table.insert(calls, 'OnUpdate') self.screen:Stop() end");
    rig.PressLeft();
    EXPECT_EQ(FrameAt(200, 200), "OnUpdateCursorOverObject(apple) OnUpdate");
    rig.ReleaseLeft();
    EXPECT_EQ(FrameAt(200, 200), "");
}

// A screen destroyed by one of its own callbacks (a "Back" click, say) hears nothing more of
// that frame: neither the mouse's other callbacks, nor the update, the buttons or the wheel.
TEST_F(ScriptedScreenDispatchTest, AScreenDestroyedByItsOwnCallbackHearsNothingMoreOfTheFrame)
{
    struct Case {
        const char* destroyingCallback;
        float fromX; // the mouse comes from there to the apple, or goes there from the apple
        bool toTheApple;
        const char* heard;
    };
    const Case cases[] = {
        {"MouseCallbacksAllowed", 200, true, ""},
        {"OnMouseMove", 600, true, "OnMouseMove(200,200;600,200)"},
        {"OnObjectMouseEnter", 600, true, "OnMouseMove(200,200;600,200) OnObjectMouseEnter(apple)"},
        {"OnUpdateCursorOverObject", 600, true,
         "OnMouseMove(200,200;600,200) OnObjectMouseEnter(apple) OnUpdateCursorOverObject(apple)"},
        {"OnObjectMouseLeave", 600, false, "OnMouseMove(600,200;200,200) OnObjectMouseLeave(apple)"},
        {"OnUpdate", 200, true, "OnUpdateCursorOverObject(apple) OnUpdate"},
        {"OnObjectMouseDown", 200, true, "OnUpdateCursorOverObject(apple) OnUpdate OnObjectMouseDown(apple)"},
        {"OnMouseDown", 200, true,
         "OnUpdateCursorOverObject(apple) OnUpdate OnObjectMouseDown(apple) OnMouseDown(apple)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destroyingCallback);
        CScriptedScreen* screen = CreateScreen();
        CreateObject(*screen, "apple", 200, 200);
        rig.engine.manager->SetFocus(screen);
        FrameAt(c.toTheApple ? c.fromX : 200, 200);
        const std::string method = std::string("LRecordingScreen.") + c.destroyingCallback;
        Run("kept = " + method + " " + method +
            " = function(self, ...) local answer = kept(self, ...) self.screen:Destroy() return answer end");
        rig.PressLeft();
        rig.TurnWheel(1);
        EXPECT_EQ(FrameAt(c.toTheApple ? 200 : c.fromX, 200), c.heard);
        EXPECT_TRUE(screen->IsDestroyed());
        Run(method + " = kept");
        rig.ReleaseLeft();
        FrameAt(200, 200);
    }
}

} // namespace
} // namespace ZAV::Test
