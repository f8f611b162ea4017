/*
 * Feeds nreInputState hand-built events and checks three kinds of state. The first is per-frame
 * state: presses, releases, the last key, the wheel sum and the typed-text request, all of which
 * ClearFrame resets. The second is state that outlives ClearFrame: the mouse position, the hover
 * flag and the button capture. The third is the event queue, which NextEvent drains in order; it
 * merges runs of mouse moves and holds at most QueueLimit events, dropping the oldest.
 */
#include "core/nreInputState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sets only the type, the key code and the modifier flags; every other field keeps nreInputEvent's
// default.
nreInputEvent Event(nreEventType type, int key = 0, int flags = 0)
{
    nreInputEvent event;
    event.eventType = type;
    event.keyCode = key;
    event.modifierFlags = flags;
    return event;
}

nreInputEvent Move(float x, float y)
{
    nreInputEvent event = Event(nreEventType::MouseMove);
    event.posX = x;
    event.posY = y;
    return event;
}

// Pops events until NextEvent returns false, so the queue is empty afterwards and the vector keeps
// the order the events arrived in.
std::vector<nreInputEvent> Drain(nreInputState& input)
{
    std::vector<nreInputEvent> events;
    nreInputEvent event;
    while (input.NextEvent(event))
        events.push_back(event);
    return events;
}

TEST(InputState, OnlyTheFirstPressOfAHeldKeyMarksItDown)
{
    nreInputState input;
    input.Record(Event(nreEventType::KeyDown, 'A'));
    EXPECT_TRUE(input.WentDown('A'));
    input.ClearFrame();
    // A KeyDown with the Repeat flag is not a new press, but it still sets LastKey and is still
    // queued.
    input.Record(Event(nreEventType::KeyDown, 'A', nreEventFlag::Repeat));
    EXPECT_FALSE(input.WentDown('A'));
    EXPECT_EQ(input.LastKey(), 'A');
    EXPECT_EQ(input.QueuedCount(), 1u);
}

TEST(InputState, APressAndReleaseInOneFrameAreBothSeenInOrder)
{
    nreInputState input;
    input.Record(Event(nreEventType::KeyDown, 'Q'));
    input.Record(Event(nreEventType::KeyUp, 'Q'));
    EXPECT_TRUE(input.WentDown('Q'));
    EXPECT_TRUE(input.WentUp('Q'));
    const auto events = Drain(input);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].eventType, nreEventType::KeyDown);
    EXPECT_EQ(events[1].eventType, nreEventType::KeyUp);
}

TEST(InputState, ADoubleClickIsAPressAndHoldsTheCapture)
{
    nreInputState input;
    // On a button, the Repeat flag (a double click) still counts as a press and takes the capture.
    // LastChar stays 0 because a button yields no character.
    input.Record(Event(nreEventType::ButtonDown, 1, nreEventFlag::Repeat));
    EXPECT_TRUE(input.WentDown(1));
    EXPECT_TRUE(input.IsCaptured());
    EXPECT_EQ(input.LastKey(), 1);
    EXPECT_EQ(input.LastChar(), 0);
    input.Record(Event(nreEventType::ButtonUp, 1));
    EXPECT_TRUE(input.WentUp(1));
    EXPECT_FALSE(input.IsCaptured());
}

TEST(InputState, KeyCodesOutsideTheTableAreNeitherDownNorUp)
{
    nreInputState input;
    // Codes 256 and -1 lie outside the key table: they are queued (a count of 2) but set no flag.
    // The loop probes both sides of the table and far beyond.
    input.Record(Event(nreEventType::KeyDown, 256));
    input.Record(Event(nreEventType::KeyUp, -1));
    for (int key : {-1000, -1, 256, 257, 1 << 30}) {
        EXPECT_FALSE(input.WentDown(key)) << key;
        EXPECT_FALSE(input.WentUp(key)) << key;
    }
    EXPECT_EQ(input.QueuedCount(), 2u);
}

TEST(InputState, ClearingAFrameKeepsTheMouse)
{
    nreInputState input;
    input.SetMouseOver(true);
    input.Record(Move(10.0f, 20.0f));
    input.Record(Event(nreEventType::ButtonDown, 1));
    nreInputEvent wheel = Event(nreEventType::Wheel);
    wheel.wheelDelta = 3;
    input.Record(wheel);
    // No ButtonUp was recorded, so the capture taken at the ButtonDown outlives ClearFrame, along
    // with the mouse position and the hover flag.
    input.ClearFrame();
    EXPECT_EQ(input.QueuedCount(), 0u);
    EXPECT_FALSE(input.WentDown(1));
    EXPECT_EQ(input.LastKey(), 0);
    EXPECT_EQ(input.WheelSum(), 0);
    EXPECT_EQ(input.MouseX(), 10.0f);
    EXPECT_EQ(input.MouseY(), 20.0f);
    EXPECT_TRUE(input.IsMouseOver());
    EXPECT_TRUE(input.IsCaptured());
}

TEST(InputState, ARequestForTypedTextLastsOneFrameAndTheLastAreaWins)
{
    nreInputState input;
    EXPECT_FALSE(input.IsTextRequested());
    input.RequestText(nreRect(10.0f, 20.0f, 110.0f, 50.0f));
    // The second request replaces the first rectangle rather than merging with it.
    input.RequestText(nreRect(30.0f, 40.0f, 130.0f, 70.0f));
    EXPECT_TRUE(input.IsTextRequested());
    EXPECT_EQ(input.TextArea().x1, 30.0f);
    EXPECT_EQ(input.TextArea().y2, 70.0f);
    input.ClearFrame();
    EXPECT_FALSE(input.IsTextRequested());
}

TEST(InputState, AnEmptyQueueLeavesTheRecordUntouched)
{
    nreInputState input;
    nreInputEvent record = Event(nreEventType::Wheel, 7);
    record.wheelDelta = 5;
    // On an empty queue NextEvent leaves its out-parameter exactly as it was, so a caller must
    // check the return value.
    EXPECT_FALSE(input.NextEvent(record));
    EXPECT_EQ(record.eventType, nreEventType::Wheel);
    EXPECT_EQ(record.keyCode, 7);
    EXPECT_EQ(record.wheelDelta, 5);
}

TEST(InputState, ConsecutiveMovesMergeIntoTheLatest)
{
    nreInputState input;
    // Moves 1 and 2 merge into one event at 2, the ButtonDown breaks the run, and moves 3 and 4
    // merge into one at (4,5). Five records become three events.
    input.Record(Move(1.0f, 1.0f));
    input.Record(Move(2.0f, 2.0f));
    input.Record(Event(nreEventType::ButtonDown, 1));
    input.Record(Move(3.0f, 3.0f));
    input.Record(Move(4.0f, 5.0f));
    const auto events = Drain(input);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].posX, 2.0f);
    EXPECT_EQ(events[1].eventType, nreEventType::ButtonDown);
    EXPECT_EQ(events[2].posX, 4.0f);
    EXPECT_EQ(events[2].posY, 5.0f);
    EXPECT_EQ(input.MouseY(), 5.0f);
}

TEST(InputState, AFloodKeepsTheNewestEventsWithinTheBound)
{
    nreInputState input;
    // After QueueLimit + 500 presses, the first 500 are gone. The oldest one left is i = 500, so
    // its key is 'A' + 500 % 26, which is 'A' + 6.
    const int pressed = static_cast<int>(nreInputState::QueueLimit) + 500;
    for (int i = 0; i < pressed; ++i)
        input.Record(Event(nreEventType::KeyDown, 'A' + i % 26));
    EXPECT_EQ(input.QueuedCount(), nreInputState::QueueLimit);
    nreInputEvent oldest;
    ASSERT_TRUE(input.NextEvent(oldest));
    EXPECT_EQ(oldest.keyCode, 'A' + 500 % 26);
}

TEST(InputState, WheelNotchesAddUpOverTheFrame)
{
    nreInputState input;
    // The sum is 2 + 0 - 1 + 3 = 4, and the zero-notch event is still queued, so there are four
    // events.
    for (int notches : {2, 0, -1, 3}) {
        nreInputEvent wheel = Event(nreEventType::Wheel);
        wheel.wheelDelta = notches;
        input.Record(wheel);
    }
    EXPECT_EQ(input.WheelSum(), 4);
    EXPECT_EQ(input.QueuedCount(), 4u);
}

} // namespace
