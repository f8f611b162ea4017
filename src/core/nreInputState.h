#pragma once

#include "core/nreInputEvent.h"
#include "core/nreKeys.h"
#include "core/nreMath.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

// What the application reads of the mouse and keyboard during a frame: the queue of the frame's
// events, which keys went down or up in it, the last key and character, the wheel notches, and
// the mouse position and flags that outlive the frame. The window module records events here;
// the frame loop clears the per-frame part after every frame.
class nreInputState {
public:
    static constexpr int KeyCount = nreKey::Count;
    // A frame needs far fewer events than this; the bound only matters while frames are
    // suspended and nothing empties the queue. The oldest events go first.
    static constexpr std::size_t QueueLimit = 1024;

    // Updates the key table, the last key and character, the wheel sum, the mouse position and
    // the capture flag from the event, then queues it. A mouse move right after another queued
    // mouse move replaces it.
    void Record(const nreInputEvent& event);
    // Takes the oldest event; false (and the record untouched) when none is queued.
    bool NextEvent(nreInputEvent& event);
    // Empties the queue and zeroes the key table, the last key and character, the wheel sum and
    // the request for typed text; the mouse position and the two flags stay.
    void ClearFrame();

    // Key codes outside 0..255 (scripts pass any number) are never down or up.
    bool WentDown(int key) const;
    bool WentUp(int key) const;
    int LastKey() const { return lastKey_; }
    int LastChar() const { return lastChar_; }
    int WheelSum() const { return wheelSum_; }
    std::size_t QueuedCount() const { return queue_.size(); }

    float MouseX() const { return mouseX_; }
    float MouseY() const { return mouseY_; }
    void SetMousePosition(float x, float y);
    bool IsMouseOver() const { return mouseOver_; }
    void SetMouseOver(bool over) { mouseOver_ = over; }
    bool IsCaptured() const { return captured_; }

    // Typed text is wanted in this frame: something on screen takes it (an editable field, the
    // open console) at the area, in virtual-screen pixels. The last request of a frame wins; the
    // window module reads it at the end of the frame, before the frame is cleared.
    void RequestText(const nreRect& area);
    bool IsTextRequested() const { return textRequested_; }
    const nreRect& TextArea() const { return textArea_; }

private:
    static constexpr uint8_t kWentDown = 0x1;
    static constexpr uint8_t kWentUp = 0x2;

    void Mark(int key, uint8_t bit);
    void Enqueue(const nreInputEvent& event);

    std::deque<nreInputEvent> queue_;
    std::array<uint8_t, KeyCount> keyTable_{};
    int lastKey_ = 0;
    int lastChar_ = 0;
    int wheelSum_ = 0;
    float mouseX_ = 0.0f;
    float mouseY_ = 0.0f;
    bool mouseOver_ = false;
    bool captured_ = false;
    bool textRequested_ = false;
    nreRect textArea_;
};
