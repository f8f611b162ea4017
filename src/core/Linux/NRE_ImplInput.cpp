#include "core/Linux/NRE_Impl.h"

#include "core/Linux/nreKeyMap.h"
#include "Helpers/RunRanges.h"
#include "Strings/nreUnicode.h"

#include <SDL_keyboard.h>
#include <SDL_mouse.h>
#include <SDL_rect.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kF4 = nreKey::F1 + 3;

int ButtonCode(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return nreKey::LButton;
    case SDL_BUTTON_RIGHT: return nreKey::RButton;
    case SDL_BUTTON_MIDDLE: return nreKey::MButton;
    default: return 0;
    }
}

bool IsDoubleClick(Uint8 clicks)
{
    return clicks >= 2 && clicks % 2 == 0;
}

} // namespace

nreInputEvent NRE_Impl::BuildEvent(nreEventType type, int keyCode, int flags, float x, float y) const
{
    nreInputEvent event;
    event.eventType = type;
    event.keyCode = keyCode;
    event.modifierFlags = flags | keyboard_.ModifierFlags();
    event.posX = x;
    event.posY = y;
    return event;
}

void NRE_Impl::OnKeyDown(const SDL_KeyboardEvent& key)
{
    keyboard_.SetToggles(key.keysym.mod);
    const int code = NRE_VirtualKeyFromSdl(key.keysym);
    if (code == 0)
        return;
    // The event reports the keyboard as it is with this key down.
    keyboard_.Press(code, NRE_SidedVirtualKeyFromSdl(key.keysym.scancode));
    if (code == nreKey::LWin || code == nreKey::RWin)
        return;
    if (keyboard_.IsHeld(nreKey::Menu) && (code == kF4 || code == nreKey::Return)) {
        // Held down, these would ask again and again (or flip the mode back and forth).
        if (key.repeat != 0)
            return;
        if (code == kF4)
            RequestClose();
        else
            System_ToggleFullscreen();
        return;
    }
    const int flags = key.repeat != 0 ? nreEventFlag::Repeat : 0;
    nreInputEvent event = BuildEvent(nreEventType::KeyDown, code, flags, input_.MouseX(), input_.MouseY());
    event.charCode = NRE_MadeUpCharacter(code, keyboard_.IsHeld(nreKey::Control));
    RecordCharacter(code, event.charCode);
    pendingKeyDown_ = event;
}

void NRE_Impl::OnKeyUp(const SDL_KeyboardEvent& key)
{
    keyboard_.SetToggles(key.keysym.mod);
    const int code = NRE_VirtualKeyFromSdl(key.keysym);
    if (code == 0)
        return;
    keyboard_.Release(code, NRE_SidedVirtualKeyFromSdl(key.keysym.scancode));
    nreInputEvent event = BuildEvent(nreEventType::KeyUp, code, 0, input_.MouseX(), input_.MouseY());
    event.charCode = keyCharacters_[static_cast<std::size_t>(code)];
    input_.Record(event);
}

void NRE_Impl::OnTextInput(const SDL_TextInputEvent& text)
{
    // The first character belongs to the key that typed it; any further ones (an input method
    // commits several at once) come as key-downs of their own without a key.
    for (const char32_t character : Utf8ToUtf32(text.text)) {
        const int code = static_cast<int>(character);
        if (pendingKeyDown_ && pendingKeyDown_->charCode == 0) {
            pendingKeyDown_->charCode = code;
            RecordCharacter(pendingKeyDown_->keyCode, code);
            continue;
        }
        FlushPendingKeyDown();
        nreInputEvent event = BuildEvent(nreEventType::KeyDown, 0, 0, input_.MouseX(), input_.MouseY());
        event.charCode = code;
        input_.Record(event);
    }
}

void NRE_Impl::FlushPendingKeyDown()
{
    if (!pendingKeyDown_)
        return;
    input_.Record(*pendingKeyDown_);
    pendingKeyDown_.reset();
}

void NRE_Impl::RecordCharacter(int key, int character)
{
    if (key > 0 && key < nreKey::Count)
        keyCharacters_[static_cast<std::size_t>(key)] = character;
}

void NRE_Impl::OnMouseMotion(const SDL_MouseMotionEvent& motion)
{
    input_.Record(
        BuildEvent(nreEventType::MouseMove, 0, 0, static_cast<float>(motion.x), static_cast<float>(motion.y)));
}

void NRE_Impl::OnMouseButton(const SDL_MouseButtonEvent& button)
{
    const int code = ButtonCode(button.button);
    if (code == 0)
        return;
    if (button.type == SDL_MOUSEBUTTONDOWN) {
        // SDL holds the pointer for the window while a button is down; the flag is ours.
        keyboard_.Press(code, 0);
        const int flags = IsDoubleClick(button.clicks) ? nreEventFlag::Repeat : 0;
        input_.Record(BuildEvent(nreEventType::ButtonDown, code, flags, static_cast<float>(button.x),
                                 static_cast<float>(button.y)));
        return;
    }
    keyboard_.Release(code, 0);
    // The release reports where the game last saw the pointer, and the pointer goes back there
    // when it strayed while the button was held.
    const int storedX = ZAV::WholePartAsInt(input_.MouseX());
    const int storedY = ZAV::WholePartAsInt(input_.MouseY());
    if (window_ != nullptr && SDL_GetMouseFocus() == window_ && (button.x != storedX || button.y != storedY))
        SDL_WarpMouseInWindow(window_, storedX, storedY);
    input_.Record(
        BuildEvent(nreEventType::ButtonUp, code, 0, static_cast<float>(storedX), static_cast<float>(storedY)));
}

void NRE_Impl::OnMouseWheel(const SDL_MouseWheelEvent& wheel)
{
    // Whole notches, cut toward zero: half a notch from a fine-grained wheel scrolls nothing.
    float notches = wheel.preciseY != 0.0f ? wheel.preciseY : static_cast<float>(wheel.y);
    if (notches == 0.0f && (wheel.preciseX != 0.0f || wheel.x != 0))
        return; // sideways only: the engine has no sideways wheel
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    nreInputEvent event =
        BuildEvent(nreEventType::Wheel, 0, 0, static_cast<float>(wheel.mouseX), static_cast<float>(wheel.mouseY));
    event.wheelDelta = static_cast<int>(std::trunc(notches));
    input_.Record(event);
}

void NRE_Impl::EndInputFrame()
{
    SyncTextInput();
    ClearInput();
}

void NRE_Impl::SyncTextInput()
{
    if (!input_.IsTextRequested()) {
        if (SDL_IsTextInputActive())
            SDL_StopTextInput();
        return;
    }
    // The input method places its window beside the part of the area on the screen; what lies
    // off it (an edit field a script moved to 1e30) says nothing more, and a NaN corner nothing.
    const nreRect& area = input_.TextArea();
    const auto onScreen = [](float coordinate, int length) {
        return std::clamp(ZAV::WholePartAsInt(coordinate), 0, length);
    };
    int left = onScreen(std::min(area.x1, area.x2), virtualWidth_);
    int top = onScreen(std::min(area.y1, area.y2), virtualHeight_);
    int right = onScreen(std::max(area.x1, area.x2), virtualWidth_);
    int bottom = onScreen(std::max(area.y1, area.y2), virtualHeight_);
    Screen_VirtualToClientCorrected(left, top);
    Screen_VirtualToClientCorrected(right, bottom);
    SDL_Rect client{left, top, right - left, bottom - top};
    // Told only when it changes: each call goes to the input method.
    if (!SDL_RectEquals(&client, &textInputArea_) || !SDL_IsTextInputActive()) {
        SDL_SetTextInputRect(&client);
        textInputArea_ = client;
    }
    if (!SDL_IsTextInputActive())
        SDL_StartTextInput();
}
