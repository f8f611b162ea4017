/*
 * Tests of the Linux NRE_Impl input path: SDL events are injected into a window harness, one frame
 * is run, and each test checks both what the per-frame queries (key table, character, wheel, mouse
 * position, capture) answer inside that frame and the nreInputEvent queue the frame left. The
 * WindowInput fixture opens and focuses a window for each test. FrameWith feeds the events, runs
 * exactly one 16 ms frame, calls the optional check inside it and then takes the queue. Expected
 * and ExpectSame build and compare whole events field by field. One test outside the fixture
 * builds its own harness so the lock state can be set before the window opens.
 */
#include "core/Linux/NRE_Impl.h"
#include "support/SdlEvents.h"
#include "support/WindowHarness.h"

#include <gtest/gtest.h>

#include <limits>

#include <SDL.h>

#include <vector>

namespace {

using namespace ZAV::Test;

// Every field is set, so a comparison through ExpectSame also catches a stray value in fields an
// event type should leave at zero.
nreInputEvent Expected(nreEventType type, int key, int flags, int character, int wheel, float x, float y)
{
    nreInputEvent event;
    event.eventType = type;
    event.keyCode = key;
    event.modifierFlags = flags;
    event.charCode = character;
    event.wheelDelta = wheel;
    event.posX = x;
    event.posY = y;
    return event;
}

// Each mismatch is tagged with the index, so a failure names which queued event differs, not only
// which field.
void ExpectSame(const nreInputEvent& actual, const nreInputEvent& expected, size_t index)
{
    EXPECT_EQ(actual.eventType, expected.eventType) << "event " << index;
    EXPECT_EQ(actual.keyCode, expected.keyCode) << "event " << index;
    EXPECT_EQ(actual.modifierFlags, expected.modifierFlags) << "event " << index;
    EXPECT_EQ(actual.charCode, expected.charCode) << "event " << index;
    EXPECT_EQ(actual.wheelDelta, expected.wheelDelta) << "event " << index;
    EXPECT_EQ(actual.posX, expected.posX) << "event " << index;
    EXPECT_EQ(actual.posY, expected.posY) << "event " << index;
}

// The window is 683 x 384 over the 1366 x 768 virtual screen: client pixels count double.
class WindowInput : public ::testing::Test {
protected:
    // Focus is given because an unfocused window runs no frames unless DontSuspend is set, and the
    // checks passed to FrameWith would then never run.
    void SetUp() override
    {
        ZAV_REQUIRE_DISPLAY();
        ASSERT_TRUE(h_.Open());
        h_.GiveFocus();
    }

    // Feeds the events, runs the frame they arrive in and hands back what it queued; check runs
    // inside that frame.
    std::vector<nreInputEvent> FrameWith(std::initializer_list<SDL_Event> events,
                                         const std::function<void()>& check = {})
    {
        // The events are fed before the frame starts, so they are pumped into the frame that
        // RunFrames runs.
        h_.Feed(events);
        std::vector<nreInputEvent> queued;
        // The check runs before TakeEvents, so the queries see the frame's state with its queue
        // still in place.
        h_.RunFrames(1, 16, [&](int) {
            if (check)
                check();
            queued = h_.TakeEvents();
        });
        return queued;
    }

    NRE_Impl& nre() { return h_.Nre(); }

    CWindowHarness h_;
};

TEST_F(WindowInput, TheQueueKeyTableAndMouseReadExactlyWhatWasInjected)
{
    // Seven SDL events give six queued ones: the text event adds no event of its own but fills the
    // character of the key down before it.
    const auto queued =
        FrameWith({MotionEvent(100, 50), ButtonEvent(true, SDL_BUTTON_LEFT, 100, 50),
                   ButtonEvent(false, SDL_BUTTON_LEFT, 100, 50), KeyDownEvent(SDL_SCANCODE_A, SDLK_a),
                   TextEvent("a"), KeyUpEvent(SDL_SCANCODE_A, SDLK_a), WheelEvent(1.0f, 100, 50)},
                  [&]() {
                      EXPECT_TRUE(nre().Input_KeyDown(1));
                      EXPECT_TRUE(nre().Input_KeyUp(1));
                      EXPECT_TRUE(nre().Input_KeyDown('A'));
                      EXPECT_TRUE(nre().Input_KeyUp('A'));
                      EXPECT_FALSE(nre().Input_KeyDown('B'));
                      // The key code of SDLK_a is the upper-case 'A', while the character is the
                      // typed 'a'.
                      EXPECT_EQ(nre().Input_GetKey(), 'A');
                      EXPECT_EQ(nre().Input_GetChar(), 'a');
                      EXPECT_EQ(nre().Input_GetMouseWheel(), 1);
                      EXPECT_FALSE(nre().Input_IsMouseCaptured());
                      float x = 0.0f;
                      float y = 0.0f;
                      // The position was fed as 100,50 client pixels; the query answers in virtual
                      // pixels, doubled to 200,100, while the queued events keep the client
                      // values.
                      nre().Input_GetMousePos(x, y);
                      EXPECT_EQ(x, 200.0f);
                      EXPECT_EQ(y, 100.0f);
                  });
    const std::vector<nreInputEvent> expected = {
        Expected(nreEventType::MouseMove, 0, 0, 0, 0, 100, 50),
        Expected(nreEventType::ButtonDown, 1, 0, 0, 0, 100, 50),
        Expected(nreEventType::ButtonUp, 1, 0, 0, 0, 100, 50),
        Expected(nreEventType::KeyDown, 'A', 0, 'a', 0, 100, 50),
        Expected(nreEventType::KeyUp, 'A', 0, 'a', 0, 100, 50),
        Expected(nreEventType::Wheel, 0, 0, 0, 1, 100, 50),
    };
    ASSERT_EQ(queued.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ExpectSame(queued[i], expected[i], i);

    // The next frame starts empty; the mouse position stays.
    const auto next = FrameWith({}, [&]() {
        EXPECT_FALSE(nre().Input_KeyDown('A'));
        EXPECT_EQ(nre().Input_GetMouseWheel(), 0);
        EXPECT_EQ(nre().Input_GetKey(), 0);
    });
    EXPECT_TRUE(next.empty());
}

TEST_F(WindowInput, AHeldKeyIsDownInItsFirstFrameOnlyAndRepeatsAfter)
{
    auto queued = FrameWith({KeyDownEvent(SDL_SCANCODE_D, SDLK_d)}, [&]() {
        EXPECT_TRUE(nre().Input_KeyDown('D'));
        // The first press is both pressed this frame and held, and its event has no Repeat flag.
        EXPECT_TRUE(nre().Input_GetKeyState('D'));
    });
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].modifierFlags & nreEventFlag::Repeat, 0);

    // The key repeats arrive marked as repeats: they keep the key held and set the last key, but
    // Input_KeyDown stays false because the press happened in an earlier frame.
    queued = FrameWith({KeyDownEvent(SDL_SCANCODE_D, SDLK_d, KMOD_NONE, true),
                        KeyDownEvent(SDL_SCANCODE_D, SDLK_d, KMOD_NONE, true)},
                       [&]() {
                           EXPECT_FALSE(nre().Input_KeyDown('D'));
                           EXPECT_TRUE(nre().Input_GetKeyState('D'));
                           EXPECT_EQ(nre().Input_GetKey(), 'D');
                       });
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].modifierFlags, nreEventFlag::Repeat);
    EXPECT_EQ(queued[1].modifierFlags, nreEventFlag::Repeat);

    // A frame with no events still sees the key held until its key up arrives.
    FrameWith({}, [&]() { EXPECT_TRUE(nre().Input_GetKeyState('D')); });
    FrameWith({KeyUpEvent(SDL_SCANCODE_D, SDLK_d)}, [&]() {
        EXPECT_TRUE(nre().Input_KeyUp('D'));
        EXPECT_FALSE(nre().Input_GetKeyState('D'));
    });
}

TEST_F(WindowInput, AKeyDownCarriesTheTextThatFollowsItOrAMadeUpCharacter)
{
    struct Case {
        const char* what;
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        const char* text;
        int key;
        int character;
    };
    const Case cases[] = {
        {"a", SDL_SCANCODE_A, SDLK_a, "a", 'A', 'a'},
        {"Shift+a", SDL_SCANCODE_A, SDLK_a, "A", 'A', 'A'},
        {"e acute", SDL_SCANCODE_2, SDLK_2, "\xC3\xA9", '2', 0xE9},
        {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, " ", ' ', ' '},
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr, 13, 13},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, nullptr, 13, 13},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, nullptr, 8, 8},
        {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, nullptr, 9, 9},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, nullptr, 27, 27},
        {"F2", SDL_SCANCODE_F2, SDLK_F2, nullptr, 113, 0},
    };
    for (const Case& c : cases) {
        // A null text means the key produces no text event, so its character has to be made up
        // from the key alone.
        const auto queued =
            c.text != nullptr
                ? FrameWith(
                      {KeyDownEvent(c.scancode, c.keycode), TextEvent(c.text), KeyUpEvent(c.scancode, c.keycode)})
                : FrameWith({KeyDownEvent(c.scancode, c.keycode), KeyUpEvent(c.scancode, c.keycode)});
        // Only the key down and key up are queued; the text never adds a third event.
        ASSERT_EQ(queued.size(), 2u) << c.what;
        EXPECT_EQ(queued[0].eventType, nreEventType::KeyDown) << c.what;
        EXPECT_EQ(queued[0].keyCode, c.key) << c.what;
        // For multi-byte text the character is its code point (0xE9 in the third case) while the
        // key code stays the key's own; F2 has no character and reports 0.
        EXPECT_EQ(queued[0].charCode, c.character) << c.what;
        // The key-up reports the character its key went down with.
        EXPECT_EQ(queued[1].charCode, c.character) << c.what;
    }
}

TEST_F(WindowInput, ControlWithALetterMakesUpAControlCharacter)
{
    // Control is pressed first, so the C key arrives with KMOD_LCTRL set.
    const auto queued = FrameWith({KeyDownEvent(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL),
                                   KeyDownEvent(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL)},
                                  [&]() { EXPECT_EQ(nre().Input_GetChar(), 3); });
    ASSERT_EQ(queued.size(), 2u);
    // The Control key itself is key code 17 with no character.
    EXPECT_EQ(queued[0].keyCode, 17);
    EXPECT_EQ(queued[0].charCode, 0);
    EXPECT_EQ(queued[1].keyCode, 'C');
    // With Control held, the letter's character becomes its control code: 'C' is the third letter,
    // giving 3.
    EXPECT_EQ(queued[1].charCode, 3);
    EXPECT_EQ(queued[1].modifierFlags, nreEventFlag::Ctrl);
}

TEST_F(WindowInput, TextWithoutItsOwnKeyComesAsKeyDownsWithoutAKey)
{
    // An input method commits two characters after one key.
    const auto queued =
        FrameWith({KeyDownEvent(SDL_SCANCODE_RETURN, SDLK_RETURN), TextEvent("\xE6\x97\xA5\xE6\x9C\xAC")});
    // The Return key down gets character 13; each code point of the committed text then becomes
    // its own key down with key code 0.
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].keyCode, 13);
    EXPECT_EQ(queued[0].charCode, 13);
    EXPECT_EQ(queued[1].keyCode, 0);
    EXPECT_EQ(queued[1].charCode, 0x65E5);
    EXPECT_EQ(queued[2].keyCode, 0);
    EXPECT_EQ(queued[2].charCode, 0x672C);
}

TEST_F(WindowInput, EventsCarryTheModifiersHeldAndTheLocksOn)
{
    const auto queued = FrameWith({
        KeyDownEvent(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT | KMOD_CAPS),
        KeyDownEvent(SDL_SCANCODE_K, SDLK_k, KMOD_RSHIFT | KMOD_CAPS),
        KeyUpEvent(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_CAPS | KMOD_NUM),
        ButtonEvent(true, SDL_BUTTON_RIGHT, 5, 6),
    });
    // Flags follow the modifier state each SDL event carries; after the Shift key up only the
    // locks remain.
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[0].modifierFlags, nreEventFlag::Shift | nreEventFlag::CapsLock);
    EXPECT_EQ(queued[1].modifierFlags, nreEventFlag::Shift | nreEventFlag::CapsLock);
    EXPECT_EQ(queued[2].modifierFlags, nreEventFlag::CapsLock | nreEventFlag::NumLock);
    // A mouse button event has no modifier field in SDL, yet the click reports the same flags as
    // the key up before it, and the right button is key code 2.
    EXPECT_EQ(queued[3].modifierFlags, nreEventFlag::CapsLock | nreEventFlag::NumLock);
    EXPECT_EQ(queued[3].keyCode, 2);
}

TEST_F(WindowInput, TheWindowsKeysReachTheQueueOnlyWhenLetGo)
{
    // A GUI key's press is never queued and the right GUI key is never released here, so only the
    // left key's release reaches the queue.
    const auto queued =
        FrameWith({KeyDownEvent(SDL_SCANCODE_LGUI, SDLK_LGUI), KeyUpEvent(SDL_SCANCODE_LGUI, SDLK_LGUI),
                   KeyDownEvent(SDL_SCANCODE_RGUI, SDLK_RGUI)},
                  [&]() { EXPECT_FALSE(nre().Input_KeyDown(0x5B)); });
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].eventType, nreEventType::KeyUp);
    EXPECT_EQ(queued[0].keyCode, 0x5B);
}

TEST_F(WindowInput, KeyCodesFromScriptsOutsideTheTableAnswerFalse)
{
    FrameWith({KeyDownEvent(SDL_SCANCODE_A, SDLK_a), ButtonEvent(true, SDL_BUTTON_LEFT, 1, 1)}, [&]() {
        // Codes below zero and from 256 up answer false from all three queries instead of reading
        // past the key table.
        for (int key : {-1, -256, 256, 257, 1000, 1 << 30}) {
            EXPECT_FALSE(nre().Input_KeyDown(key)) << key;
            EXPECT_FALSE(nre().Input_KeyUp(key)) << key;
            EXPECT_FALSE(nre().Input_GetKeyState(key)) << key;
        }
        // A code inside the range still answers, here the held left button from the click.
        EXPECT_TRUE(nre().Input_GetKeyState(1));
    });
}

TEST_F(WindowInput, ADoubleClickIsAPressMarkedAsRepeated)
{
    struct Case {
        Uint8 clicks;
        int flags;
    };
    // Even click counts are marked as repeats and odd ones are not: 1 gives 0, 2 gives Repeat, 3
    // gives 0, 4 gives Repeat.
    for (const Case& c : {Case{1, 0}, Case{2, nreEventFlag::Repeat}, Case{3, 0}, Case{4, nreEventFlag::Repeat}}) {
        const auto queued = FrameWith({ButtonEvent(true, SDL_BUTTON_LEFT, 7, 8, c.clicks)},
                                      [&]() { EXPECT_TRUE(nre().Input_KeyDown(1)) << int(c.clicks); });
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].eventType, nreEventType::ButtonDown);
        EXPECT_EQ(queued[0].modifierFlags, c.flags) << int(c.clicks) << " clicks";
        // The button is released between cases so each press starts from up.
        FrameWith({ButtonEvent(false, SDL_BUTTON_LEFT, 7, 8)});
    }
}

TEST_F(WindowInput, AReleaseReportsWhereTheGameLastSawThePointer)
{
    // The release is fed at 40,44 with no motion before it.
    const auto queued = FrameWith({MotionEvent(10, 12), ButtonEvent(true, SDL_BUTTON_MIDDLE, 10, 12),
                                   ButtonEvent(false, SDL_BUTTON_MIDDLE, 40, 44)},
                                  [&]() {
                                      EXPECT_TRUE(nre().Input_KeyDown(4));
                                      EXPECT_TRUE(nre().Input_KeyUp(4));
                                  });
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[2].eventType, nreEventType::ButtonUp);
    EXPECT_EQ(queued[2].keyCode, 4);
    // The release reports 10,12, the last motion seen, not the coordinates in its own event.
    EXPECT_EQ(queued[2].posX, 10.0f);
    EXPECT_EQ(queued[2].posY, 12.0f);
}

TEST_F(WindowInput, TheWheelCountsWholeNotchesCutTowardZero)
{
    struct Case {
        float notches;
        bool flipped;
        int delta;
    };
    // Notches are cut toward zero: 0.5 gives 0 and -2.7 gives -2, and a flipped wheel negates 1.0
    // to -1.
    const Case cases[] = {{2.0f, false, 2},
                          {0.5f, false, 0},
                          {-1.0f, false, -1},
                          {1.0f, true, -1},
                          {-2.7f, false, -2}};
    int sum = 0;
    for (const Case& c : cases) {
        const auto queued = FrameWith({WheelEvent(c.notches, 30, 40, c.flipped)},
                                      [&]() { EXPECT_EQ(nre().Input_GetMouseWheel(), c.delta); });
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].wheelDelta, c.delta) << c.notches;
        EXPECT_EQ(queued[0].posX, 30.0f);
        sum += c.delta;
    }
    // 2 + 0 - 1 - 1 - 2 sums to -2 over the five frames.
    EXPECT_EQ(sum, -2);
    // Two wheel events in one frame add up: 2 + 1 reads back as 3.
    FrameWith({WheelEvent(2.0f, 0, 0), WheelEvent(1.0f, 0, 0)},
              [&]() { EXPECT_EQ(nre().Input_GetMouseWheel(), 3); });

    // A purely sideways scroll queues nothing.
    SDL_Event sideways = WheelEvent(0.0f, 0, 0);
    sideways.wheel.preciseX = 1.0f;
    sideways.wheel.x = 1;
    EXPECT_TRUE(FrameWith({sideways}).empty());
}

TEST_F(WindowInput, ThePointerIsOverTheWindowBetweenEnterAndLeaveOrWhileCaptured)
{
    FrameWith({WindowEvent(SDL_WINDOWEVENT_ENTER)}, [&]() { EXPECT_TRUE(nre().Input_IsMouseOver()); });
    // The press captures the pointer, so leaving the window in the same frame still counts as over
    // it.
    FrameWith({ButtonEvent(true, SDL_BUTTON_LEFT, 1, 1), WindowEvent(SDL_WINDOWEVENT_LEAVE)}, [&]() {
        EXPECT_TRUE(nre().Input_IsMouseCaptured());
        EXPECT_TRUE(nre().Input_IsMouseOver());
    });
    // Once the button is released the earlier leave takes effect.
    FrameWith({ButtonEvent(false, SDL_BUTTON_LEFT, 1, 1)}, [&]() { EXPECT_FALSE(nre().Input_IsMouseOver()); });
}

TEST_F(WindowInput, MovingThePointerQueuesAMoveToTheNewPlace)
{
    // The position is given in client pixels and takes effect in the next frame.
    nre().Input_SetMousePos(120.7f, 30.2f);
    const auto queued = FrameWith({}, [&]() {
        float x = 0.0f;
        float y = 0.0f;
        nre().Input_GetMousePos(x, y);
        // 120.7,30.2 is cut to the whole client pixels 120,30, then doubled to virtual 240,60.
        EXPECT_EQ(x, 240.0f);
        EXPECT_EQ(y, 60.0f);
    });
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].eventType, nreEventType::MouseMove);
    EXPECT_EQ(queued[0].posX, 120.0f);
    EXPECT_EQ(queued[0].posY, 30.0f);
}

TEST_F(WindowInput, ASuspendedWindowKeepsItsQueueBounded)
{
    // While unfocused the loop only polls for quit, so each poll below stands for time passing in
    // suspension.
    h_.Feed({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    int polls = 0;
    // The first poll floods 5000 motions, the second 3000 key repeats, and the third gives focus
    // back so one frame runs.
    h_.Listener().onQuitPoll = [&]() {
        if (++polls == 1) {
            for (int i = 0; i < 5000; ++i)
                h_.Feed({MotionEvent(i % 600, i % 300)});
        } else if (polls == 2) {
            for (int i = 0; i < 3000; ++i)
                h_.Feed({KeyDownEvent(SDL_SCANCODE_B, SDLK_b, KMOD_NONE, true)});
        } else {
            h_.GiveFocus();
        }
        return false;
    };
    std::vector<nreInputEvent> queued;
    h_.RunFrames(1, 16, [&](int) { queued = h_.TakeEvents(); });
    // The queue is capped at QueueLimit; a key down at the front shows the earlier motions were
    // the events dropped.
    ASSERT_EQ(queued.size(), nreInputState::QueueLimit);
    EXPECT_EQ(queued.front().eventType, nreEventType::KeyDown);
    EXPECT_EQ(queued.back().keyCode, 'B');
}

TEST_F(WindowInput, LosingTheFocusLetsGoOfHeldKeys)
{
    FrameWith({KeyDownEvent(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT)},
              [&]() { EXPECT_TRUE(nre().Input_GetKeyState(16)); });
    // DontSuspend keeps the frame running after focus is lost, so the check can see the key table.
    h_.Nre().System_SetStateBool(nreBoolState::DontSuspend, true);
    // Losing focus releases Shift (16) even though no key up arrived.
    FrameWith({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, [&]() { EXPECT_FALSE(nre().Input_GetKeyState(16)); });
}

TEST_F(WindowInput, TypedTextIsOnOnlyAfterFramesThatAskForIt)
{
    // Off from the start, whatever SDL began with.
    EXPECT_FALSE(SDL_IsTextInputActive());
    // Each frame's request turns typed text on, with the given area passed to the input method.
    FrameWith({}, [&]() { nre().Input_RequestTextInput(nreRect(200.0f, 100.0f, 400.0f, 160.0f)); });
    EXPECT_TRUE(SDL_IsTextInputActive());
    // A second request with another area keeps it on.
    FrameWith({}, [&]() { nre().Input_RequestTextInput(nreRect(0.0f, 0.0f, 10.0f, 10.0f)); });
    EXPECT_TRUE(SDL_IsTextInputActive());
    // A frame that asks for nothing switches it off again.
    FrameWith({});
    EXPECT_FALSE(SDL_IsTextInputActive());
    // The request flag is cleared as well as SDL's text input.
    EXPECT_FALSE(nre().IsTextInputRequested());
}

// An edit field a script placed anywhere (far off, NaN) still asks for typed text: the input
// method is given the part of its area on the screen, never a corner beyond int's range.
TEST_F(WindowInput, TypedTextAreasFarOffOrNaNStayOnTheScreen)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const nreRect areas[] = {
        nreRect(1e30f, 1e30f, 1e30f, 1e30f), nreRect(-1e30f, -1e30f, 1e30f, 1e30f),
        nreRect(kNaN, kNaN, kNaN, kNaN),     nreRect(kNaN, 0.0f, 100.0f, kNaN),
        nreRect(0.0f, 1e30f, 100.0f, 1e30f), nreRect(-3e9f, 10.0f, 3e9f, 20.0f),
    };
    for (const nreRect& area : areas) {
        // Each area, however far off or NaN, must still turn text input on.
        FrameWith({}, [&]() { nre().Input_RequestTextInput(area); });
        EXPECT_TRUE(SDL_IsTextInputActive()) << area.x1 << "," << area.y1 << "," << area.x2 << "," << area.y2;
    }
}

// The lock keys are on before the program starts: the first event, a click before any key,
// already says so.
TEST(WindowInputStart, TheLockTogglesAreKnownBeforeTheFirstKey)
{
    // ZAV_REQUIRE_DISPLAY runs first, so video is only started when a display is there.
    ZAV_REQUIRE_DISPLAY();
    // Tried again while the server is busy.
    ASSERT_EQ(StartVideo(), "");
    // The locks are set before the harness opens, so the first event has no key event to learn
    // them from.
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_CAPS | KMOD_NUM));
    std::vector<nreInputEvent> events;
    {
        CWindowHarness h;
        // DontSuspend is needed because this window is never given focus.
        h.Nre().System_SetStateBool(nreBoolState::DontSuspend, true);
        ASSERT_TRUE(h.Open());
        h.Feed({ButtonEvent(true, SDL_BUTTON_LEFT, 5, 6)});
        h.RunFrames(1, 16, [&](int) { events = h.TakeEvents(); });
    }
    // The mod state and video are reset so later tests don't inherit the locks.
    SDL_SetModState(KMOD_NONE);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_EQ(events.size(), 1u);
    // A click before any key already reports both locks.
    EXPECT_EQ(events[0].modifierFlags, nreEventFlag::CapsLock | nreEventFlag::NumLock);
}

} // namespace
