/*
 * Exercises the button widget through a rig that moves a simulated mouse, presses and releases the
 * left button and steps frames, while a recording listener collects events as one space-joined
 * string that Take() hands over. The tests check which state animation shows after each frame, the
 * pause after a release, the before- and after-over transitions, hit-test modes, rules on who owns
 * an animation, null setters, smooth over fades, the caption and forgetting a listener. A derived
 * fixture runs the same buttons from Lua, sending listener events into a Lua list so that script
 * handlers and listener calls land in one ordered string.
 */
#include "WidgetTestRig.h"

#include "Engine/Animation/AnimationFactory.h"
#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/TextObject.h"
#include "Engine/Widgets/WidgetAnimation.h"
#include "Engine/Widgets/WidgetList.h"
#include "Helpers/LivePointer.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <stdexcept>

namespace ZAV {
namespace {

using Test::CRecordingWidgetListener;
using Test::CWidgetRig;

// Distinct fills for the default, over and down pictures, so each state's picture differs from the
// others.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Gives every test a fresh rig and recording listener, and a helper that places each button the
// same way.
class ButtonObjectTest : public testing::Test {
protected:
    // A button 40 x 20 centred on (100, 100), its rectangle the same.
    CButtonObject* Button(const std::string& name, bool withOver = true)
    {
        // Without an over picture the over slot gets nullptr, which lets a test check what a
        // button shows when it lacks a state animation.
        CButtonObject* button = CreateButton(rig.Picture(name + "_default.png", 40, 20, kRed),
                                             withOver ? rig.Picture(name + "_over.png", 40, 20, kGreen) : nullptr,
                                             rig.Picture(name + "_down.png", 40, 20, kBlue), name, &listener);
        // Centred at (100, 100), the 40 x 20 picture spans x 80 to 120 and y 90 to 110, as does
        // the rectangle. The point (100, 100) is inside it and (300, 300) is outside: these are
        // the two mouse positions the tests use.
        button->SetXY(100, 100);
        button->SetRect(80, 90, 40, 20);
        return button;
    }

    CWidgetRig rig;
    CRecordingWidgetListener listener;
};

// With no transition animations set, the button goes from Normal to Over, and back, within one
// frame.
TEST_F(ButtonObjectTest, HoveringAndLeavingSettleWithinOneFrameWithoutTransitions)
{
    CButtonObject* button = Button("b");
    // Starting outside shows the default look before any hover.
    rig.MoveMouse(300, 300);
    rig.Frame();
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationDefault());
    rig.MoveMouse(100, 100);
    rig.Frame();
    EXPECT_EQ(button->GetOverState(), CButtonObject::Over);
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationOver());
    // Entering reports the widget event before the button event, and leaving does the same.
    EXPECT_EQ(listener.Take(), "enter:b buttonEnter:b");
    rig.MoveMouse(300, 300);
    rig.Frame();
    EXPECT_EQ(button->GetOverState(), CButtonObject::Normal);
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationDefault());
    EXPECT_EQ(listener.Take(), "leave:b buttonLeave:b");
}

TEST_F(ButtonObjectTest, AClickShowsTheDownLookThroughTheOneFrameFreezeAfterTheRelease)
{
    CButtonObject* button = Button("b");
    rig.MoveMouse(100, 100);
    rig.Frame();
    listener.Take();
    rig.PressLeft();
    rig.Frame();
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationDown());
    EXPECT_EQ(listener.Take(), "press:b");
    rig.ReleaseLeft();
    rig.Frame();
    // The release reports depress, then before and after, with the action running between them.
    EXPECT_EQ(listener.Take(), "depress:b before:b after:b");
    // For the frame of the release the button keeps the down look and stays disabled.
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationDown());
    EXPECT_FALSE(button->IsWidgetEnabled());
    // One more frame ends the default pause: the button is enabled again and, with the mouse still
    // on it, shows the over look.
    rig.Frame();
    EXPECT_TRUE(button->IsWidgetEnabled());
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationOver());
    EXPECT_EQ(listener.Take(), "");

    // A longer freeze keeps the down look and ignores the mouse for its whole length.
    button->SetPressedStateDuration(0.05f);
    // Counting from the release frame, frames two and three still show down and still report the
    // pointer over, although it moved away. By frame five the pause has ended and the state has
    // caught up.
    rig.PressLeft();
    rig.Frame();
    rig.ReleaseLeft();
    rig.Frame();
    rig.MoveMouse(300, 300);
    rig.Frame();
    rig.Frame();
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationDown());
    EXPECT_TRUE(button->IsMouseOver());
    rig.Frame();
    rig.Frame();
    EXPECT_FALSE(button->IsMouseOver());
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationDefault());
}

// Of two buttons drawn alike, the one the pass reaches first has the pointer; resting after its
// click it takes no press, but the pointer stays its own: the other is neither entered nor pressed.
TEST_F(ButtonObjectTest, AButtonRestingAfterItsClickKeepsThePointerFromAnEqualButton)
{
    // Both buttons have the same pictures, position and rectangle, so only the pass order decides
    // which one gets the pointer.
    CButtonObject* first = Button("a");
    CButtonObject* second = Button("b");
    first->SetPressedStateDuration(0.04f);
    rig.MoveMouse(100, 100);
    rig.Frame();
    EXPECT_EQ(listener.Take(), "enter:a buttonEnter:a");
    rig.PressLeft();
    rig.Frame();
    rig.ReleaseLeft();
    rig.Frame();
    EXPECT_EQ(listener.Take(), "press:a depress:a before:a after:a");
    // A second click while the first button rests, and its release.
    rig.PressLeft();
    rig.Frame();
    rig.ReleaseLeft();
    rig.Frame();
    EXPECT_EQ(listener.Take(), "");
    EXPECT_TRUE(first->IsMouseOver());
    EXPECT_FALSE(second->IsMouseOver());
    // One more frame ends the 0.04 s rest, so the next press reaches the first button again.
    rig.Frame();
    rig.PressLeft();
    rig.Frame();
    EXPECT_EQ(listener.Take(), "press:a");
}

TEST_F(ButtonObjectTest, TransitionsPlayOnceBetweenTheNormalAndTheOverLook)
{
    CButtonObject* button = Button("b");
    // Three frames at 10 a second: a transition lasts 0.3 s.
    const auto transition = [this](const std::string& name) {
        rig.folder.Write(name, ZAV::Test::SolidPicture(30, 10, kGreen));
        return CreateAnimation(*rig.resources, FS::ToPath(name), {0, 0, 10, 10}, 3, 10);
    };
    button->SetAnimationBeforeOver(transition("before.png"));
    button->SetAnimationAfterOver(transition("after.png"));
    EXPECT_EQ(button->GetAnimationBeforeOver()->GetMode(), 0);
    rig.MoveMouse(100, 100);
    // The first 0.1 s frame over the button starts the before-over transition instead of going
    // straight to Over.
    rig.Frame(0.1f);
    EXPECT_EQ(button->GetOverState(), CButtonObject::BeforeOver);
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationBeforeOver());
    // The loop stops after four frames at most, so a state that never settles fails the check
    // below instead of looping forever.
    for (int frame = 0; frame < 4 && button->GetOverState() != CButtonObject::Over; ++frame)
        rig.Frame(0.1f);
    EXPECT_EQ(button->GetOverState(), CButtonObject::Over);
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationOver());

    rig.MoveMouse(300, 300);
    // Leaving from the settled over look plays the after-over transition before Normal.
    rig.Frame(0.1f);
    EXPECT_EQ(button->GetOverState(), CButtonObject::AfterOver);
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationAfterOver());
    for (int frame = 0; frame < 4 && button->GetOverState() != CButtonObject::Normal; ++frame)
        rig.Frame(0.1f);
    EXPECT_EQ(button->GetOverState(), CButtonObject::Normal);
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationDefault());

    // Leaving the settled over look can skip the after-over animation.
    button->SetPlayAnimAfterOverAfterAnimBeforeOverOnly(true);
    // Active mode reaches Over in one 0.1 s frame, shorter than the 0.3 s before-over animation.
    // With the flag set, leaving then returns to Normal in one frame with no after-over animation.
    button->SetActiveMode(true, false);
    rig.Frame(0.1f);
    EXPECT_EQ(button->GetOverState(), CButtonObject::Over);
    button->SetActiveMode(false, false);
    rig.Frame(0.1f);
    EXPECT_EQ(button->GetOverState(), CButtonObject::Normal);
}

TEST_F(ButtonObjectTest, AButtonMissingAStateAnimationKeepsTheOneItShows)
{
    // Built without an over picture, the button still shows default after a press, where a full
    // button shows down.
    CButtonObject* button = Button("b", false);
    rig.MoveMouse(100, 100);
    rig.Frame();
    EXPECT_TRUE(button->IsMouseOver());
    rig.PressLeft();
    rig.Frame();
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationDefault());
}

TEST_F(ButtonObjectTest, EnteringWithTheButtonHeldFromElsewhereKeepsTheNormalLook)
{
    CButtonObject* button = Button("b");
    // The press starts outside the button, so entering it later is not a press on it.
    rig.MoveMouse(300, 300);
    rig.PressLeft();
    rig.Frame();
    rig.MoveMouse(100, 100);
    rig.Frame();
    EXPECT_TRUE(button->IsMouseOver());
    // Entering with the button held still reports enter events, but no press, and the look stays
    // normal.
    EXPECT_EQ(listener.Take(), "enter:b buttonEnter:b");
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationDefault());
    // Releasing reports nothing, because the press did not start here, and the look becomes over.
    rig.ReleaseLeft();
    rig.Frame();
    EXPECT_EQ(listener.Take(), "");
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationOver());
}

TEST_F(ButtonObjectTest, ADisabledButtonTakesNoPressAndShowsTheNormalLook)
{
    CButtonObject* button = Button("b");
    // A disabled button under a full click reports no events and keeps the default look.
    button->SetEnabled(false);
    rig.MoveMouse(100, 100);
    rig.PressLeft();
    rig.Frame();
    rig.ReleaseLeft();
    rig.Frame();
    EXPECT_EQ(listener.Take(), "");
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationDefault());
    // Setting the pressed state by hand still shows the down look while the button is disabled.
    button->SetPressedState(true);
    rig.Frame();
    EXPECT_EQ(button->GetCurrentAnimation(), button->GetAnimationDown());
}

TEST_F(ButtonObjectTest, TheHitTestFlagsChooseBetweenRectangleAndPixels)
{
    // The over look is opaque on its left half (80 to 100) only; the rectangle runs 100 to 140.
    struct SCase {
        const char* name;
        bool rectAndTexture;
        bool rectOnly;
        bool onOpaquePixel, onTransparentPixelInRect, inRectOnly, nowhere;
    };
    const SCase cases[] = {
        {"pixels", false, false, true, false, false, false},
        {"rectangle and pixels", true, false, true, true, true, false},
        {"rectangle only", false, true, false, true, true, false},
    };
    for (const SCase& c : cases) {
        CButtonObject* button =
            CreateButton(rig.Picture("d.png", 40, 20, kRed), rig.HalfPicture("o.png", 40, 20, kGreen),
                         rig.Picture("p.png", 40, 20, kBlue), "b", nullptr);
        button->SetXY(100, 100);
        button->SetRect(100, 90, 40, 20);
        button->UseRectAndTextureHitTest(c.rectAndTexture);
        button->UseRectHitTestOnly(c.rectOnly);
        EXPECT_EQ(button->HitTest(90, 100), c.onOpaquePixel) << c.name;
        EXPECT_EQ(button->HitTest(110, 100), c.onTransparentPixelInRect) << c.name;
        EXPECT_EQ(button->HitTest(130, 100), c.inRectOnly) << c.name;
        EXPECT_EQ(button->HitTest(70, 100), c.nowhere) << c.name;
        // At zero opacity nothing is hit, whichever mode is set.
        button->SetOpacity(0.0f);
        EXPECT_FALSE(button->HitTest(90, 100)) << c.name;
        EXPECT_FALSE(button->HitTest(110, 100)) << c.name;
        // Each case builds another button named "b", so the frame after Destroy runs before the
        // next one is built.
        button->Destroy();
        rig.Frame();
    }
    // A button with no animations is hit-tested by its rectangle alone: (5, 5) is inside 0 to 10,
    // and (15, 5) is not.
    CButtonObject* bare = CreateButton(nullptr, nullptr, nullptr, "bare", nullptr);
    bare->SetRect(0, 0, 10, 10);
    EXPECT_TRUE(bare->HitTest(5, 5));
    EXPECT_FALSE(bare->HitTest(15, 5));
}

TEST_F(ButtonObjectTest, AStateAnimationHasOneOwnerAndSettingItAgainChangesNothing)
{
    CButtonObject* button = Button("b");
    CAnimation* over = button->GetAnimationOver();
    // The live pointer turns false once the sprite is deleted, so the test can see whether a
    // setter freed the animation.
    CLivePointer<nreSprite> overAlive(over);
    // Setting the same animation into its own slot again neither frees it nor changes the slot.
    button->SetAnimationOver(over);
    EXPECT_TRUE(overAlive);
    EXPECT_EQ(button->GetAnimationOver(), over);
    // The same animation in a second slot of the same button is refused with invalid_argument.
    EXPECT_THROW(button->SetAnimationDown(over), std::invalid_argument);
    CButtonObject* other = Button("c");
    // Another button is refused it too, through a plain slot or as a smooth over animation.
    EXPECT_THROW(other->SetAnimationDefault(over), std::invalid_argument);
    EXPECT_THROW(other->AddAnimationOverSmooth(over, 1, 0, 0), std::invalid_argument);

    // Replacing frees the old one.
    button->SetAnimationOver(rig.Picture("new.png", 4, 4, kGreen));
    EXPECT_FALSE(overAlive);
}

// A button refused one of its three animations takes none of them: each stays whole and free.
TEST_F(ButtonObjectTest, AButtonRefusedOneOfItsAnimationsTakesNone)
{
    // The "owner" button holds this animation, so using it in the third shape breaks the ownership
    // rule.
    CAnimation* owned = Button("owner")->GetAnimationOver();
    for (int shape = 0; shape < 3; ++shape) {
        SCOPED_TRACE(shape);
        CAnimation* a = rig.Picture("a.png", 4, 4, kRed);
        CAnimation* b = rig.Picture("b.png", 4, 4, kGreen);
        CLivePointer<nreSprite> aAlive(a), bAlive(b);
        // The shapes are: a repeated in the default and over slots, b repeated in the default and
        // down slots, and an animation another button owns.
        CAnimation* const given[3][3] = {{a, a, b}, {b, a, b}, {a, b, owned}};
        // Building the button directly, so the constructor itself must throw before it takes any
        // animation.
        EXPECT_THROW(CButtonObject(given[shape][0], given[shape][1], given[shape][2], "refused", nullptr),
                     std::invalid_argument);
        EXPECT_TRUE(aAlive && bAlive);
        EXPECT_FALSE(IsWidgetAnimationOwned(a) || IsWidgetAnimationOwned(b));
        // No widget took them, so the test frees them itself.
        delete a;
        delete b;
    }
}

TEST_F(ButtonObjectTest, AMissingStateAnimationIsReportedOnceAndTheSlotKept)
{
    CButtonObject* button = Button("b");
    // With the before- and after-over slots filled, all five slots hold an animation, and a kept
    // one can be compared.
    button->SetAnimationBeforeOver(rig.Picture("before.png", 4, 4, kGreen));
    button->SetAnimationAfterOver(rig.Picture("after.png", 4, 4, kGreen));
    struct Case {
        const char* setter;
        void (CButtonObject::*set)(CAnimation*);
        CAnimation* (CButtonObject::*get)() const;
    };
    const Case cases[] = {
        {"SetAnimationDefault", &CButtonObject::SetAnimationDefault, &CButtonObject::GetAnimationDefault},
        {"SetAnimationOver", &CButtonObject::SetAnimationOver, &CButtonObject::GetAnimationOver},
        {"SetAnimationDown", &CButtonObject::SetAnimationDown, &CButtonObject::GetAnimationDown},
        {"SetAnimationBeforeOver", &CButtonObject::SetAnimationBeforeOver, &CButtonObject::GetAnimationBeforeOver},
        {"SetAnimationAfterOver", &CButtonObject::SetAnimationAfterOver, &CButtonObject::GetAnimationAfterOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setter);
        CAnimation* kept = (button->*c.get)();
        const std::size_t before = ZAV::Test::ErrorLineCount(rig.log.Text());
        (button->*c.set)(nullptr);
        EXPECT_EQ(ZAV::Test::ErrorLineCount(rig.log.Text()) - before, 1u);
        EXPECT_EQ((button->*c.get)(), kept);
    }
    EXPECT_TRUE(rig.log.Contains("Assertion failed: (newAnimation) "));
}

TEST_F(ButtonObjectTest, ASmoothOverAnimationFadesInAndOutOverItsTime)
{
    CButtonObject* button = Button("b");
    // The smooth animation fades in over 0.1 s.
    button->AddAnimationOverSmooth(rig.Picture("glow.png", 40, 20, kGreen), 0.1f, 0, 0);
    rig.MoveMouse(100, 100);
    for (int frame = 0; frame < 3; ++frame)
        rig.Frame(0.025f);
    // Three frames of 0.025 s give 0.075 s.
    EXPECT_NEAR(button->GetSmoothOverAnimations()[0].time, 0.075f, 1e-5f);
    for (int frame = 0; frame < 3; ++frame)
        rig.Frame(0.025f);
    // Three more frames would reach 0.15 s, but time stops at the 0.1 s limit.
    EXPECT_FLOAT_EQ(button->GetSmoothOverAnimations()[0].time, 0.1f);
    rig.MoveMouse(300, 300);
    rig.Frame(0.025f);
    // Leaving counts time down by the same step: 0.1 - 0.025 = 0.075.
    EXPECT_NEAR(button->GetSmoothOverAnimations()[0].time, 0.075f, 1e-5f);
    for (int frame = 0; frame < 5; ++frame)
        rig.Frame(0.025f);
    // Five more steps would go below zero, but time stops at exactly 0.
    EXPECT_EQ(button->GetSmoothOverAnimations()[0].time, 0.0f);
}

TEST_F(ButtonObjectTest, TheCaptionHangsUnderTheButtonAndFollowsItsOverState)
{
    CButtonObject* button = Button("b");
    CTextObject* caption = button->GetCaption();
    ASSERT_NE(caption, nullptr);
    // The caption takes the button's name plus "_caption", hangs under the button at z 1, and a
    // second GetCaption returns the same object.
    EXPECT_EQ(caption->GetName(), "b_caption");
    EXPECT_EQ(caption->GetParent(), button);
    EXPECT_EQ(caption->GetZ(), 1.0f);
    EXPECT_EQ(button->GetCaption(), caption);
    caption->SetColor(0xFF111111u);
    caption->SetHighlightColor(0xFF222222u);
    rig.MoveMouse(100, 100);
    rig.Frame();
    // Over the button the caption shows its highlight colour, and outside it the plain colour.
    EXPECT_EQ(caption->GetCurrentColor(), 0xFF222222u);
    rig.MoveMouse(300, 300);
    rig.Frame();
    EXPECT_EQ(caption->GetCurrentColor(), 0xFF111111u);
}

TEST_F(ButtonObjectTest, AForgottenListenerIsForgottenAsTheButtonsListenerToo)
{
    Button("b");
    // After this call the listener gets no enter or press events, though the button was built with
    // it.
    ForgetWidgetListener(&listener);
    rig.MoveMouse(100, 100);
    rig.PressLeft();
    rig.Frame();
    rig.ReleaseLeft();
    rig.Frame();
    EXPECT_EQ(listener.Take(), "");
}

// Buttons as scripts make and use them.
class ButtonScript : public ButtonObjectTest {
protected:
    ButtonScript()
    {
        // Registers the engine's script classes, then exposes the recording listener to Lua as an
        // IButtonListener, so the global "listener" can be passed to CreateButton.
        RegisterScriptClasses(L());
        Lua::CClass<CRecordingWidgetListener>(L(), "TestListener").Base<IButtonListener>();
        Lua::SetGlobal(L(), "listener", &listener);
        // Record appends one entry to a Lua list, and Calls joins the list with spaces and then
        // empties it.
        ZAV::Test::RunScript(L(), R"(
            calls = {}
            function Record(text) calls[#calls + 1] = text end
            function Calls() local text = table.concat(calls, " ") calls = {} return text end)");
        // Each listener event goes into the same Lua list as the script handlers, so one string
        // keeps their true order. The event text ends up inside a single-quoted Lua string.
        listener.sink = [this](const std::string& event) { ZAV::Test::RunScript(L(), "Record('" + event + "')"); };
    }
    // The listener is a base member and is destroyed after scripts_. Clearing the sink stops a
    // late event from running script in a closed state.
    ~ButtonScript() override { listener.sink = nullptr; }
    lua_State* L() const { return scripts_.GetState(); }
    std::string Calls()
    {
        // The joined text is stored in a global and read back, which also empties the list for the
        // next call.
        ZAV::Test::RunScript(L(), "callsText = Calls()");
        return ZAV::Test::GlobalText(L(), "callsText");
    }

    CScriptManager scripts_;
};

TEST_F(ButtonScript, AClickReportsPressDepressThenTheActionBetweenTheListenerCalls)
{
    rig.folder.Write("d.png", ZAV::Test::SolidPicture(40, 20, kRed));
    rig.folder.Write("o.png", ZAV::Test::SolidPicture(40, 20, kGreen));
    rig.folder.Write("p.png", ZAV::Test::SolidPicture(40, 20, kBlue));
    ZAV::Test::RunScript(L(), R"(
        b = CreateButton(CreateAnimationByPathStr("d.png"), CreateAnimationByPathStr("o.png"),
                         CreateAnimationByPathStr("p.png"), "b", listener)
        b:SetXY(100, 100)
        b:UseRectHitTestOnly(true)
        b:SetRect(80, 90, 40, 20)
        b:AddAction("Act")
        b:AddEventHandlerOnEnter("Entered")
        b:AddEventHandlerOnLeave("Left")
        function Act(button) Record("action:" .. button:GetName()) end
        function Entered(button) Record("handlerEnter") end
        function Left(button) Record("handlerLeave") end)");
    rig.MoveMouse(100, 100);
    rig.Frame();
    rig.PressLeft();
    rig.Frame();
    rig.ReleaseLeft();
    rig.Frame();
    rig.Frame();
    rig.MoveMouse(300, 300);
    rig.Frame();
    // Script handlers run before the listener calls for the same event, and the action runs
    // between before and after. The frame before the move ends the pause, so the leave is taken.
    EXPECT_EQ(Calls(), "handlerEnter enter:b buttonEnter:b press:b depress:b before:b action:b after:b "
                       "handlerLeave leave:b buttonLeave:b");
    ZAV::Test::RunScript(L(), R"(
        b:ClearEventHandlerOnEnter()
        b:SetPressedStateDuration(0.5)
        b:SetActiveMode(true, false)
        state = tostring(b:GetPressedStateDuration()) .. "," .. tostring(b:IsActiveMode()) .. ","
            .. tostring(b:IsSmoothActiveMode()) .. "," .. b:GetCaption():GetName())");
    // Round-trips the setters through their getters; 0.5 prints in Lua as "0.5".
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "state"), "0.5,true,false,b_caption");
}

TEST_F(ButtonScript, GivingOneAnimationToTwoButtonsIsAScriptError)
{
    rig.folder.Write("d.png", ZAV::Test::SolidPicture(40, 20, kRed));
    // The second CreateButton reuses an animation the first button owns, so the error surfaces to
    // pcall as a Lua error.
    ZAV::Test::RunScript(L(), R"(
        a = CreateAnimationByPathStr("d.png")
        first = CreateButton(a, nil, nil, "first", nil)
        ok, message = pcall(function() CreateButton(a, nil, nil, "second", nil) end)
        result = tostring(ok) .. ":" .. tostring(message))");
    // pcall returns false with the ownership message, and the first button keeps the animation.
    EXPECT_NE(ZAV::Test::GlobalText(L(), "result").find("false:"), std::string::npos);
    EXPECT_NE(ZAV::Test::GlobalText(L(), "result").find("belongs to a widget already"), std::string::npos);
}

} // namespace
} // namespace ZAV
