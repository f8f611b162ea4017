#pragma once

// One input event of the current frame, as the window module queues it.

enum class nreEventType : int {
    KeyDown = 1,
    KeyUp = 2,
    ButtonDown = 3,
    ButtonUp = 4,
    MouseMove = 5,
    Wheel = 6,
};

// Modifier bits of an event; kept as plain ints so they combine with | and &.
struct nreEventFlag {
    enum : int {
        Shift = 0x1,
        Ctrl = 0x2,
        Alt = 0x4,
        CapsLock = 0x8,
        ScrollLock = 0x10,
        NumLock = 0x20,
        Repeat = 0x40, // an auto-repeated key press, or a double click
    };
};

struct nreInputEvent {
    nreEventType eventType = nreEventType::KeyDown;
    int keyCode = 0;       // Windows virtual-key code; 0 for mouse moves and the wheel
    int modifierFlags = 0; // nreEventFlag bits
    int charCode = 0;      // character of a key event, else 0
    int wheelDelta = 0;    // notches of a wheel event, else 0
    float posX = 0.0f;     // mouse position in client pixels
    float posY = 0.0f;
};
static_assert(sizeof(nreInputEvent) == 28, "seven 32-bit fields");
