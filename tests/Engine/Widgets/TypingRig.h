#pragma once

#include "WidgetGLRig.h"

#include "support/RecordingListener.h"
#include "support/ScriptedEvents.h"

#include <SDL_events.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace ZAV::Test {

// Widgets over the platform's own window, message pump and GL renderer: the SDL events a test
// feeds go through the window module as the system's would, and each frame runs inside the
// platform's frame loop: the pump, one update pass of the object manager, the drawing, read
// back, and the end of the frame (where the platform switches SDL's text input).
class CTypingRig {
public:
    CTypingRig(int width, int height);
    ~CTypingRig();

    void Frame(std::initializer_list<SDL_Event> events = {}, float dt = 1.0f / 60.0f);
    void Frame(const std::vector<SDL_Event>& events, float dt = 1.0f / 60.0f);

    CWidgetGLRig widgets;
    CScriptedEvents events;
    CRecordingListener listener;
};

// A key going down and up around the text it typed, as the system delivers a typed character.
std::vector<SDL_Event> TypedText(const std::vector<std::string>& characters);
// The key alone (Enter, Backspace), down and up.
std::vector<SDL_Event> PressedKey(SDL_Scancode scancode, SDL_Keycode keycode);

} // namespace ZAV::Test
