/*
 * Feeds scripted SDL input to the widget GL rig and runs engine frames with it. The constructor
 * hooks an event source and a state listener into the Linux platform and queues a focus-gained
 * event. The destructor unhooks both. Frame queues the given events, then has the listener's frame
 * callback update the object manager and draw through the GL rig while the platform runs. When the
 * GL rig reports a failure, neither hook is set or removed.
 */
#include "TypingRig.h"

#include "Engine/Object/ObjectManager.h"
#include "core/Linux/NRE_Impl.h"
#include "support/SdlEvents.h"

namespace ZAV::Test {

CTypingRig::CTypingRig(int width, int height) : widgets(width, height)
{
    if (!widgets.gl.Failure().empty())
        return;
    auto& platform = static_cast<NRE_Impl&>(widgets.gl.Nre());
    platform.SetEventSource(&events);
    platform.System_SetStateListener(nreListenerState::Listener, &listener);
    events.Feed({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
}

CTypingRig::~CTypingRig()
{
    if (!widgets.gl.Failure().empty())
        return;
    auto& platform = static_cast<NRE_Impl&>(widgets.gl.Nre());
    // Unhooking here leaves the platform no pointers into this rig's members once the rig is
    // destroyed.
    platform.System_SetStateListener(nreListenerState::Listener, nullptr);
    platform.SetEventSource(nullptr);
}

void CTypingRig::Frame(std::initializer_list<SDL_Event> fed, float dt)
{
    Frame(std::vector<SDL_Event>(fed), dt);
}

void CTypingRig::Frame(const std::vector<SDL_Event>& fed, float dt)
{
    for (const SDL_Event& event : fed)
        events.Feed({event});
    // The callback captures dt by reference, so it is cleared after System_Start returns and never
    // runs with a dangling capture.
    listener.onFrame = [&]() {
        widgets.engine.manager->Update(dt);
        widgets.gl.ObjectsFrame(*widgets.engine.manager);
        return true;
    };
    widgets.gl.Nre().System_Start();
    listener.onFrame = nullptr;
}

std::vector<SDL_Event> TypedText(const std::vector<std::string>& characters)
{
    std::vector<SDL_Event> typed;
    for (const std::string& character : characters) {
        // Every character becomes an A key down, its text event, then A key up, in that order.
        typed.push_back(KeyDownEvent(SDL_SCANCODE_A, SDLK_a));
        typed.push_back(TextEvent(character.c_str()));
        typed.push_back(KeyUpEvent(SDL_SCANCODE_A, SDLK_a));
    }
    return typed;
}

std::vector<SDL_Event> PressedKey(SDL_Scancode scancode, SDL_Keycode keycode)
{
    return {KeyDownEvent(scancode, keycode), KeyUpEvent(scancode, keycode)};
}

} // namespace ZAV::Test
