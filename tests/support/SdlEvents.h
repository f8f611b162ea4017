#pragma once

#include <SDL_events.h>

namespace ZAV::Test {

// SDL events as the system would deliver them, for tests to inject.
SDL_Event KeyDownEvent(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers = KMOD_NONE,
                       bool repeat = false);
SDL_Event KeyUpEvent(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers = KMOD_NONE);
SDL_Event TextEvent(const char* utf8);
SDL_Event MotionEvent(int x, int y);
SDL_Event ButtonEvent(bool down, Uint8 button, int x, int y, Uint8 clicks = 1);
// notches as a wheel reports them: 1.0 is one notch away from the user.
SDL_Event WheelEvent(float notches, int x, int y, bool flipped = false);
SDL_Event WindowEvent(SDL_WindowEventID id);
SDL_Event QuitEvent();

} // namespace ZAV::Test
