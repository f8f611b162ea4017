/*
 * Turns each event from the window module into per-frame key bits, the last key and character, the
 * wheel sum, the mouse position and the capture flag, then queues it for NextEvent. ClearFrame
 * wipes the per-frame part after every frame.
 */
#include "core/nreInputState.h"

namespace {
bool IsKeyCode(int key)
{
    // Key codes index keyTable_, so anything outside 0..KeyCount-1 is refused here and never reads
    // or writes the table.
    return key >= 0 && key < nreInputState::KeyCount;
}
} // namespace

void nreInputState::Record(const nreInputEvent& event)
{
    const bool repeat = (event.modifierFlags & nreEventFlag::Repeat) != 0;
    switch (event.eventType) {
    case nreEventType::KeyDown:
        // Auto-repeats update the last key and character but mark no new press.
        if (!repeat)
            Mark(event.keyCode, kWentDown);
        lastKey_ = event.keyCode;
        lastChar_ = event.charCode;
        break;
    case nreEventType::KeyUp: Mark(event.keyCode, kWentUp); break;
    case nreEventType::ButtonDown:
        // A double click counts as a press of its own.
        Mark(event.keyCode, kWentDown);
        // Any button down sets capture and any button up clears it, regardless of which button.
        captured_ = true;
        lastKey_ = event.keyCode;
        lastChar_ = 0;
        break;
    case nreEventType::ButtonUp:
        Mark(event.keyCode, kWentUp);
        captured_ = false;
        break;
    case nreEventType::MouseMove: SetMousePosition(event.posX, event.posY); break;
    // Notches add up over the frame: +1, +1, -1 gives 1.
    case nreEventType::Wheel: wheelSum_ += event.wheelDelta; break;
    }
    Enqueue(event);
}

bool nreInputState::NextEvent(nreInputEvent& event)
{
    if (queue_.empty())
        return false;
    event = queue_.front();
    queue_.pop_front();
    return true;
}

void nreInputState::ClearFrame()
{
    queue_.clear();
    // Bits are ORed in during a frame, so a key pressed and released in one frame keeps both bits
    // until here.
    keyTable_.fill(0);
    lastKey_ = 0;
    lastChar_ = 0;
    wheelSum_ = 0;
    textRequested_ = false;
}

bool nreInputState::WentDown(int key) const
{
    return IsKeyCode(key) && (keyTable_[key] & kWentDown) != 0;
}

bool nreInputState::WentUp(int key) const
{
    return IsKeyCode(key) && (keyTable_[key] & kWentUp) != 0;
}

void nreInputState::SetMousePosition(float x, float y)
{
    mouseX_ = x;
    mouseY_ = y;
}

void nreInputState::RequestText(const nreRect& area)
{
    textRequested_ = true;
    textArea_ = area;
}

void nreInputState::Mark(int key, uint8_t bit)
{
    if (IsKeyCode(key))
        keyTable_[key] |= bit;
}

void nreInputState::Enqueue(const nreInputEvent& event)
{
    // Consecutive moves collapse into the latest one, since Record already updated the position.
    if (event.eventType == nreEventType::MouseMove && !queue_.empty() &&
        queue_.back().eventType == nreEventType::MouseMove) {
        queue_.back() = event;
        return;
    }
    queue_.push_back(event);
    // Past the limit, the oldest event is dropped.
    if (queue_.size() > QueueLimit)
        queue_.pop_front();
}
