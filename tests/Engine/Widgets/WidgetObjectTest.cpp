/*
 * Tests mouse and key handling of widget objects through the widget rig. Each test makes widgets
 * that report to one recording listener. It then moves the mouse, presses buttons or keys and runs
 * frames. Finally it compares the listener's record (enter, leave, before, after) and the widgets'
 * state. The script fixture also registers the engine classes with a Lua state, so that actions
 * can be added from scripts and their calls collected in a Lua table.
 */
#include "WidgetTestRig.h"

#include "Engine/Object/ObjectFactory.h"
#include "Engine/Widgets/TextObject.h"
#include "Engine/Widgets/WidgetList.h"
#include "Engine/Widgets/WidgetObject.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "support/ScriptTesting.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace ZAV {
namespace {

using Test::CRecordingWidgetListener;
using Test::CWidgetRig;

// Key codes handed to the rig's PressKey; the three modifiers are the keys the shortcut masks are
// compared with below.
constexpr int kShift = 16;
constexpr int kCtrl = 17;
constexpr int kAlt = 18;
constexpr int kKeyS = 83;

class WidgetObjectTest : public testing::Test {
protected:
    CWidgetObject* Widget(const std::string& name, float x, float y, float width, float height)
    {
        // Every widget made here reports to the fixture's listener, so one record holds the events
        // of all of them.
        CWidgetObject* widget = CreateWidget(&listener);
        widget->SetName(name);
        widget->SetRect(x, y, width, height);
        return widget;
    }
    // How often the widget sent its action since the last call.
    int Actions(const std::string& events)
    {
        // Counts each "before:" in the record, one per action sent. Searching again from at + 1
        // finds the next one, so "before:a after:a before:b after:b" gives 2.
        int count = 0;
        for (std::size_t at = events.find("before:"); at != std::string::npos; at = events.find("before:", at + 1))
            ++count;
        return count;
    }

    CWidgetRig rig;
    CRecordingWidgetListener listener;
};

// A widget that another took the mouse from earlier in the pass (here a key shortcut) does no
// mouse work in that frame, but it is no longer over once the pointer has left it.
TEST_F(WidgetObjectTest, AWidgetSkippedInAFrameIsOverOnlyWhileThePointerIsOnIt)
{
    CWidgetObject* keyed = Widget("keyed", 300, 300, 50, 50);
    // Below the other and far from the pointer: only its shortcut matters.
    keyed->SetZ(-1);
    keyed->SetKeyShortcut(kKeyS);
    CWidgetObject* pointed = Widget("pointed", 0, 0, 100, 100);
    rig.MoveMouse(50, 50);
    rig.Frame();
    ASSERT_TRUE(pointed->IsMouseOver());
    listener.Take();
    // The shortcut takes the mouse for this frame, so pointed is skipped; it stays over and
    // nothing is sent for it.
    rig.nre.PressKey(kKeyS);
    rig.Frame();
    EXPECT_TRUE(pointed->IsMouseOver()) << "the pointer rests on it";
    // Pressed again while the pointer moves off: pointed is skipped once more, yet it still loses
    // its over state, which the record shows as leave:pointed.
    rig.nre.PressKey(kKeyS);
    rig.MoveMouse(200, 200);
    rig.Frame();
    EXPECT_FALSE(pointed->IsMouseOver());
    // Two shortcut actions and one leave; pointed's enter went with the first Take.
    EXPECT_EQ(listener.Take(), "before:keyed after:keyed before:keyed after:keyed leave:pointed");
}

TEST_F(WidgetObjectTest, OnlyTheWidgetDrawnOnTopBecomesOverAndTheOrderDecidesAgainNextFrame)
{
    CWidgetObject* below = Widget("below", 0, 0, 100, 100);
    CWidgetObject* above = Widget("above", 50, 50, 100, 100);
    // Z decides which widget is on top where both rectangles hold (75, 75).
    above->SetZ(1);
    rig.MoveMouse(75, 75);
    rig.Frame();
    EXPECT_TRUE(above->IsMouseOver());
    EXPECT_FALSE(below->IsMouseOver());
    EXPECT_EQ(listener.Take(), "enter:above");

    // Lowering above below the other moves the over state in the next frame, with leave sent
    // before enter.
    above->SetZ(-1);
    rig.Frame();
    EXPECT_FALSE(above->IsMouseOver());
    EXPECT_TRUE(below->IsMouseOver());
    EXPECT_EQ(listener.Take(), "leave:above enter:below");

    // Outside both: nobody is over; on the edge the rectangle still counts.
    rig.MoveMouse(0, 100);
    // (0, 100) lies on the bottom edge of below's 0..100 rectangle and still counts as inside.
    rig.Frame();
    EXPECT_TRUE(below->IsMouseOver());
    rig.MoveMouse(200, 200);
    rig.Frame();
    EXPECT_FALSE(below->IsMouseOver());
    // Staying over on the edge sent nothing, so only the leave is left.
    EXPECT_EQ(listener.Take(), "leave:below");
}

TEST_F(WidgetObjectTest, ActionFiresOnlyForAReleaseOverTheWidgetOfAPressThatBeganOnIt)
{
    struct SStep {
        float x, y;
        enum { None, Press, Release } button;
    };
    struct SCase {
        const char* name;
        std::vector<SStep> steps;
        int actions;
    };
    // Each step moves the pointer before a press or release and runs one frame. The action fires
    // only when the press began on the widget and the release is over it, even after leaving and
    // coming back.
    const SCase cases[] = {
        {"click", {{50, 50, SStep::Press}, {50, 50, SStep::Release}}, 1},
        {"press, move out, release outside",
         {{50, 50, SStep::Press}, {300, 300, SStep::None}, {300, 300, SStep::Release}},
         0},
        {"press outside, move in, release",
         {{300, 300, SStep::Press}, {50, 50, SStep::None}, {50, 50, SStep::Release}},
         0},
        {"press, out and back in, release",
         {{50, 50, SStep::Press}, {300, 300, SStep::None}, {60, 60, SStep::None}, {60, 60, SStep::Release}},
         1},
    };
    for (const SCase& c : cases) {
        CWidgetObject* widget = Widget("w", 0, 0, 100, 100);
        for (const SStep& step : c.steps) {
            rig.MoveMouse(step.x, step.y);
            if (step.button == SStep::Press)
                rig.PressLeft();
            else if (step.button == SStep::Release)
                rig.ReleaseLeft();
            rig.Frame();
        }
        EXPECT_EQ(Actions(listener.Take()), c.actions) << c.name;
        // In every case the press is over once the button is up.
        EXPECT_FALSE(widget->IsLeftButtonPressed()) << c.name;
        // Destroyed with a frame run, so the next case's widget is the only one.
        widget->Destroy();
        rig.Frame();
    }
}

TEST_F(WidgetObjectTest, AWidgetThatHoldsTheMouseMakesEveryOtherOneYield)
{
    CWidgetObject* plain = Widget("plain", 0, 0, 100, 100);
    CWidgetObject* holder = Widget("holder", 500, 500, 10, 10);
    rig.MoveMouse(50, 50);
    rig.Frame();
    EXPECT_TRUE(plain->IsMouseOver());
    // Far from the pointer, yet while it holds the mouse the plain widget under the pointer loses
    // its over state in the next frame.
    holder->SetHoldsMouse(true);
    rig.Frame();
    EXPECT_FALSE(plain->IsMouseOver());
    rig.Frame();
    EXPECT_FALSE(plain->IsMouseOver());
    // Hidden or paused, it makes nobody yield.
    holder->Hide();
    rig.Frame();
    // Once the holder is hidden, the plain widget is over again in the very next frame.
    EXPECT_TRUE(plain->IsMouseOver());
}

TEST_F(WidgetObjectTest, AWidgetWithoutRectangleIsNeverOverButItsShortcutWorks)
{
    CWidgetObject* widget = CreateWidget(&listener);
    widget->SetName("bare");
    widget->SetKeyShortcut(kKeyS);
    rig.MoveMouse(0, 0);
    rig.Frame();
    // Without SetRect it has no area, so even (0, 0) does not make it over.
    EXPECT_FALSE(widget->IsMouseOver());
    rig.nre.PressKey(kKeyS);
    rig.Frame();
    EXPECT_EQ(listener.Take(), "before:bare after:bare");
}

TEST_F(WidgetObjectTest, ShortcutModifiersMustMatchExactly)
{
    struct SCase {
        int mask;
        std::vector<int> held;
        bool fires;
    };
    // The mask must equal the held modifiers. An extra modifier, a missing one or any held one
    // under mask 0 stops the shortcut.
    const SCase cases[] = {
        {0, {}, true},
        {0, {kShift}, false},
        {CWidgetObject::kShiftModifier, {kShift}, true},
        {CWidgetObject::kShiftModifier, {kShift, kCtrl}, false},
        {CWidgetObject::kShiftModifier, {}, false},
        {CWidgetObject::kCtrlModifier | CWidgetObject::kAltModifier, {kCtrl, kAlt}, true},
        {CWidgetObject::kCtrlModifier | CWidgetObject::kAltModifier, {kCtrl}, false},
    };
    CWidgetObject* widget = Widget("keyed", 0, 0, 10, 10);
    for (const SCase& c : cases) {
        // The one widget gets each case's shortcut anew.
        widget->SetKeyShortcut(kKeyS, c.mask);
        for (int key : c.held)
            rig.nre.PressKey(key);
        rig.nre.PressKey(kKeyS);
        rig.Frame();
        EXPECT_EQ(Actions(listener.Take()), c.fires ? 1 : 0)
            << "mask " << c.mask << ", " << c.held.size() << " held";
        // Every key is released and a frame runs, so the next case starts with nothing held.
        rig.nre.ReleaseKey(kKeyS);
        for (int key : c.held)
            rig.nre.ReleaseKey(key);
        rig.Frame();
    }
}

TEST_F(WidgetObjectTest, OneShortcutFiresOnceAPassUnlessTheFirstWidgetTakesNoInput)
{
    CWidgetObject* first = Widget("first", 0, 0, 10, 10);
    Widget("second", 20, 0, 10, 10);
    first->SetKeyShortcut(kKeyS);
    // The last widget made by Widget, here the second one.
    widgetList.back()->SetKeyShortcut(kKeyS);
    // The pointer is off both widgets, so only the shortcut can send actions.
    rig.MoveMouse(500, 500);
    rig.nre.PressKey(kKeyS);
    rig.Frame();
    // Both share S, but the first widget takes it and the second never hears it.
    EXPECT_EQ(listener.Take(), "before:first after:first");
    rig.nre.ReleaseKey(kKeyS);
    rig.Frame();

    // The first still sends its action but no longer ends the pass, so the second fires in the
    // same frame.
    first->SetAcceptUserInput(false);
    rig.nre.PressKey(kKeyS);
    rig.Frame();
    EXPECT_EQ(listener.Take(), "before:first after:first before:second after:second");
}

TEST_F(WidgetObjectTest, IgnoringTheHitTestNestsAndNeverGoesBelowZero)
{
    CWidgetObject* widget = Widget("w", 0, 0, 100, 100);
    rig.MoveMouse(10, 10);
    // Two sets and one clear leave a count of one, so the hit test stays ignored.
    widget->SetIgnoreHitTest(true);
    widget->SetIgnoreHitTest(true);
    widget->SetIgnoreHitTest(false);
    rig.Frame();
    EXPECT_TRUE(widget->IsHitTestIgnored());
    EXPECT_FALSE(widget->IsMouseOver());
    // The count goes from 1 to 0, and the extra clear keeps it at 0; one set after that ignores
    // again.
    widget->SetIgnoreHitTest(false);
    widget->SetIgnoreHitTest(false);
    EXPECT_FALSE(widget->IsHitTestIgnored());
    rig.Frame();
    EXPECT_TRUE(widget->IsMouseOver());
    widget->SetIgnoreHitTest(true);
    EXPECT_TRUE(widget->IsHitTestIgnored());
}

TEST_F(WidgetObjectTest, ThePointerOutsideTheWindowHitsNothingUnlessCaptured)
{
    CWidgetObject* widget = Widget("w", 0, 0, 100, 100);
    rig.MoveMouse(10, 10);
    // With the cursor reported outside the client area, HitTest fails even on the rectangle until
    // the engine reports the mouse captured.
    rig.engine.cursorInClientArea = false;
    EXPECT_FALSE(widget->HitTest(10, 10));
    rig.engine.mouseCaptured = true;
    EXPECT_TRUE(widget->HitTest(10, 10));
}

TEST_F(WidgetObjectTest, TheRectangleFollowsTheWidgetAndItsParent)
{
    CObject* parent = CreateObject();
    CWidgetObject* widget = Widget("w", 10, 10, 20, 20);
    widget->AttachToDirectly(parent);
    // The rectangle moves with the parent: 10..30 plus (100, 50) gives 110..130 by 60..80. So
    // (115, 65) hits and (15, 15) misses.
    parent->SetXY(100, 50);
    EXPECT_TRUE(widget->HitTest(115, 65));
    EXPECT_FALSE(widget->HitTest(15, 15));
    // The widget's own x moves the rectangle too: against the parent's 100, an x of -100 brings x
    // 15 back inside.
    widget->SetX(-100);
    EXPECT_TRUE(widget->HitTest(15, 65));
}

TEST_F(WidgetObjectTest, ATooltipFadesInWhileOverAndDisappearsInTheFrameTheWidgetIsDisabled)
{
    CWidgetObject* widget = Widget("w", 0, 0, 100, 100);
    CTextObject* tooltip = widget->GetTooltip();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->GetName(), "w_tooltip");
    EXPECT_EQ(tooltip->GetParent(), widget);
    EXPECT_EQ(tooltip->GetLayer(), 10000.0f);
    EXPECT_EQ(tooltip->GetZ(), 10000.0f);
    EXPECT_EQ(tooltip->GetOpacity(), 0.0f);
    // A second request returns the same tooltip.
    EXPECT_EQ(widget->GetTooltip(), tooltip);

    rig.MoveMouse(10, 10);
    // One frame of 0.1 over the widget brings the opacity from 0 to 0.2.
    rig.Frame(0.1f);
    EXPECT_FLOAT_EQ(tooltip->GetOpacity(), 0.2f);
    // Disabling clears the opacity at once, before any frame runs.
    widget->SetEnabled(false);
    EXPECT_EQ(tooltip->GetOpacity(), 0.0f);

    // A tooltip that a script destroyed is made anew on the next request.
    widget->SetEnabled(true);
    tooltip->Destroy();
    // After the frame the widget no longer finds the destroyed tooltip, and GetTooltip builds a
    // new one.
    rig.Frame();
    EXPECT_FALSE(widget->IsTooltipPresent());
    EXPECT_NE(widget->GetTooltip(), nullptr);
}

TEST_F(WidgetObjectTest, AForgottenListenerHearsNothingMore)
{
    CWidgetObject* widget = Widget("w", 0, 0, 100, 100);
    // Forgetting the listener also clears it from the widget already made, so a full click records
    // nothing.
    ForgetWidgetListener(&listener);
    EXPECT_EQ(widget->GetListener(), nullptr);
    rig.MoveMouse(10, 10);
    rig.PressLeft();
    rig.Frame();
    rig.ReleaseLeft();
    rig.Frame();
    EXPECT_EQ(listener.Take(), "");
}

TEST_F(WidgetObjectTest, DestroyedWidgetsLeaveTheWidgetList)
{
    const std::size_t before = widgetList.size();
    CWidgetObject* widget = Widget("w", 0, 0, 100, 100);
    EXPECT_EQ(widgetList.size(), before + 1);
    rig.Frame();
    widget->Destroy();
    rig.Frame();
    EXPECT_EQ(widgetList.size(), before);
}

// Actions are script callbacks: these run through the script interface.
class WidgetActionScript : public WidgetObjectTest {
protected:
    // Registers the engine classes and a TestListener class over the recording listener. It makes
    // the fixture's listener the global "listener" and defines Record and Calls: Record appends to
    // the calls table, and Calls joins it with spaces and empties it.
    WidgetActionScript()
    {
        RegisterScriptClasses(L());
        Lua::CClass<ZAV::Test::CRecordingWidgetListener>(L(), "TestListener").Base<IWidgetListener>();
        Lua::SetGlobal(L(), "listener", &listener);
        ZAV::Test::RunScript(L(), R"(
            calls = {}
            function Record(text) calls[#calls + 1] = text end
            function Calls() local text = table.concat(calls, " ") calls = {} return text end)");
    }
    lua_State* L() const { return scripts_.GetState(); }
    std::string Calls()
    {
        // The joined text goes through a global because RunScript returns no value to read here.
        ZAV::Test::RunScript(L(), "callsText = Calls()");
        return ZAV::Test::GlobalText(L(), "callsText");
    }
    // Press and release run on separate frames, so the press has begun on the widget before the
    // release comes.
    void Click(float x, float y)
    {
        rig.MoveMouse(x, y);
        rig.PressLeft();
        rig.Frame();
        rig.ReleaseLeft();
        rig.Frame();
    }

    CScriptManager scripts_;
};

TEST_F(WidgetActionScript, AClickRunsTheActionsBetweenTheListenerCallsAndOneShotsOnlyOnce)
{
    ZAV::Test::RunScript(L(), R"(
        w = CreateWidget(listener)
        w:SetName("w")
        w:SetRect(0, 0, 100, 100)
        function First(widget) Record("first:" .. widget:GetName()) end
        function Once(widget) Record("once") end
        w:AddAction("First")
        w:AddAction(CreateScriptInvokeProvider("Once"), true, true))");
    // The one-shot runs before First even though it was added later, and the listener's before and
    // after wrap both calls.
    Click(10, 10);
    EXPECT_EQ(Calls(), "once first:w");
    EXPECT_EQ(listener.Take(), "enter:w before:w after:w");
    // The second click runs only First, since the one-shot is gone.
    Click(10, 10);
    EXPECT_EQ(Calls(), "first:w");
}

TEST_F(WidgetActionScript, AnActionThatClearsTheActionsStopsTheRestAndSurvives)
{
    ZAV::Test::RunScript(L(), R"(
        w = CreateWidget(listener)
        w:SetName("w")
        w:SetRect(0, 0, 100, 100)
        w:AddAction("Clearing")
        w:AddAction("Later")
        function Clearing(widget) Record("clearing") widget:ClearActions() Record("still running") end
        function Later(widget) Record("later") end)");
    // Clearing runs to its end, Later never runs, and the listener still gets after.
    Click(10, 10);
    EXPECT_EQ(Calls(), "clearing still running");
    EXPECT_EQ(listener.Take(), "enter:w before:w after:w");
    // The cleared list stays empty on the next click.
    Click(10, 10);
    EXPECT_EQ(Calls(), "");
}

TEST_F(WidgetActionScript, ScriptsReadTheWidgetState)
{
    ZAV::Test::RunScript(L(), R"(
        w = CreateWidget(nil)
        w:SetName("w")
        w:SetKeyShortcut(83, 3)
        w:SetKeyShortcut(84)
        key, mask = w:GetKeyShortcut(), w:GetKeyShortcutModifier()
        w:SetIgnoreHitTest(true)
        ignored = w:IsHitTestIgnored()
        w:SetEnabled(false)
        state = tostring(w:IsEnabled()) .. "," .. tostring(w:IsWidgetEnabled()) .. "," .. tostring(w:IsTooltipPresent())
        tip = w:GetTooltip()
        tipName = tip:GetName()
        present = w:IsTooltipPresent())");
    // The second SetKeyShortcut, given no mask, changed the key to 84 but left the mask at 3.
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "key"), "84");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "mask"), "3");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "ignored"), "true");
    // Disabled, IsEnabled and IsWidgetEnabled both read false, and no tooltip exists until
    // GetTooltip makes one; after that, present reads true.
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "state"), "false,false,false");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "tipName"), "w_tooltip");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "present"), "true");
}

} // namespace
} // namespace ZAV
