/*
 * Builds SDL events shaped like those the system delivers, for injection. Each starts
 * zero-initialized, so fields that are not set, such as timestamp and window ID, are 0.
 */
#include "support/SdlEvents.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZAV::Test {

namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers, bool repeat)
{
    SDL_Event event{};
    event.type = type;
    // The state follows the type: a down event is pressed and an up event is released.
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    // SDL stores the repeat flag as a number, so it becomes 1 or 0.
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = modifiers;
    return event;
}

} // namespace

SDL_Event KeyDownEvent(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers, bool repeat)
{
    return KeyEvent(SDL_KEYDOWN, scancode, keycode, modifiers, repeat);
}

SDL_Event KeyUpEvent(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers)
{
    return KeyEvent(SDL_KEYUP, scancode, keycode, modifiers, false);
}

SDL_Event TextEvent(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copies at most the array size minus one bytes. The zeroed last byte stays as the terminator,
    // so a 40-byte string keeps only 31 bytes in SDL2's 32-byte field.
    const std::size_t length = std::min(std::strlen(utf8), sizeof event.text.text - 1);
    std::memcpy(event.text.text, utf8, length);
    return event;
}

SDL_Event MotionEvent(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event ButtonEvent(bool down, Uint8 button, int x, int y, Uint8 clicks)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // clicks defaults to 1, a single click.
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event WheelEvent(float notches, int x, int y, bool flipped)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // preciseY keeps the fraction, while y is truncated toward zero: 1.5 gives 1, and -0.5 gives
    // 0.
    event.wheel.preciseY = notches;
    event.wheel.y = static_cast<Sint32>(std::trunc(notches));
    // Flipped tells the receiver that the sign is reversed relative to the normal direction.
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

SDL_Event WindowEvent(SDL_WindowEventID id)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // The window ID stays 0.
    event.window.event = static_cast<Uint8>(id);
    return event;
}

SDL_Event QuitEvent()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

} // namespace ZAV::Test
