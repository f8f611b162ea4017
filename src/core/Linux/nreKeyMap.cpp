/*
 * Translates SDL key events into the engine's virtual-key numbers and into the characters keys
 * stand for. NRE_VirtualKeyFromSdl tries three lookups in turn, and the first nonzero answer wins.
 * The keypad is looked up first, by scancode and Num Lock. Letters, digits and punctuation come
 * next, by the layout's keycode. Every other key comes last, by its physical scancode. The sided
 * and made-up-character lookups are separate calls that start from a scancode or from an already
 * found virtual key.
 */
#include "core/Linux/nreKeyMap.h"

#include <array>

namespace {

// Control with a letter gives the letter's place in the alphabet: 'A' minus kControlLetterBase is
// 1, and 'Z' gives 26.
constexpr int kControlLetterBase = 'A' - 1;

// Names a key by what the layout prints on it. It answers 0 when the keycode is not a Latin
// letter, a digit or one of the listed punctuation keys, which leaves the key to FromScancode.
int FromKeycode(SDL_Keycode keycode)
{
    // Lowercase letter keycodes map onto the uppercase letters that serve as letter virtual keys:
    // SDLK_c gives 'C'.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return 'A' + (keycode - SDLK_a);
    // A layout whose digit row prints symbols sends no digit keycodes here, so those keys get
    // their digits from the scancode instead.
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return '0' + (keycode - SDLK_0);
    switch (keycode) {
    case SDLK_SPACE: return nreKey::Space;
    case SDLK_SEMICOLON: return nreKey::Oem1;
    case SDLK_EQUALS: return nreKey::OemPlus;
    case SDLK_COMMA: return nreKey::OemComma;
    case SDLK_MINUS: return nreKey::OemMinus;
    case SDLK_PERIOD: return nreKey::OemPeriod;
    case SDLK_SLASH: return nreKey::Oem2;
    case SDLK_BACKQUOTE: return nreKey::Oem3;
    case SDLK_LEFTBRACKET: return nreKey::Oem4;
    case SDLK_BACKSLASH: return nreKey::Oem5;
    case SDLK_RIGHTBRACKET: return nreKey::Oem6;
    case SDLK_QUOTE: return nreKey::Oem7;
    default: return 0;
    }
}

// Keypad keys without Num Lock, in scancode order from KP_1 to KP_PERIOD.
constexpr std::array<int, 11> kKeypadNavigation = {
    nreKey::End,  nreKey::Down, nreKey::Next,  nreKey::Left,   nreKey::Clear,  nreKey::Right,
    nreKey::Home, nreKey::Up,   nreKey::Prior, nreKey::Insert, nreKey::Delete,
};

// The keypad's number for a scancode, or 0 outside the range KP_1 to KP_PERIOD, so that other keys
// fall through to the later lookups.
int FromKeypad(SDL_Scancode scancode, bool numLock)
{
    if (scancode < SDL_SCANCODE_KP_1 || scancode > SDL_SCANCODE_KP_PERIOD)
        return 0;
    // Index 0 is KP_1, 9 is KP_0 and 10 is KP_PERIOD, matching the order of kKeypadNavigation.
    const int index = scancode - SDL_SCANCODE_KP_1;
    // With Num Lock off, KP_1 is End, KP_5 (index 4) is Clear and KP_0 (index 9) is Insert.
    if (!numLock)
        return kKeypadNavigation[index];
    // KP_PERIOD and KP_0 sit after KP_9 in the scancodes, so they are picked out before the
    // arithmetic below.
    if (scancode == SDL_SCANCODE_KP_PERIOD)
        return nreKey::Decimal;
    if (scancode == SDL_SCANCODE_KP_0)
        return nreKey::Numpad0;
    // KP_1 to KP_9 follow Numpad0: KP_5 has index 4 and gives Numpad0 + 5.
    return nreKey::Numpad0 + 1 + index;
}

// Names a key by its physical position, for every key the first two lookups leave at 0; it answers
// 0 for a key with no engine number.
int FromScancode(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    // The scancodes run 1 to 9 and then 0, so 0 is matched in the switch below rather than by this
    // range.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return nreKey::F1 + (scancode - SDL_SCANCODE_F1);
    // F13 to F24 continue straight after F12: F13 gives F1 + 12 and F24 gives F1 + 23.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return nreKey::F1 + 12 + (scancode - SDL_SCANCODE_F13);
    switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN:
    // Keypad Enter gives the same number as the main Enter key.
    case SDL_SCANCODE_KP_ENTER: return nreKey::Return;
    case SDL_SCANCODE_ESCAPE: return nreKey::Escape;
    case SDL_SCANCODE_BACKSPACE: return nreKey::Back;
    case SDL_SCANCODE_TAB: return nreKey::Tab;
    case SDL_SCANCODE_SPACE: return nreKey::Space;
    case SDL_SCANCODE_MINUS: return nreKey::OemMinus;
    case SDL_SCANCODE_EQUALS: return nreKey::OemPlus;
    case SDL_SCANCODE_LEFTBRACKET: return nreKey::Oem4;
    case SDL_SCANCODE_RIGHTBRACKET: return nreKey::Oem6;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return nreKey::Oem5;
    case SDL_SCANCODE_SEMICOLON: return nreKey::Oem1;
    case SDL_SCANCODE_APOSTROPHE: return nreKey::Oem7;
    case SDL_SCANCODE_GRAVE: return nreKey::Oem3;
    case SDL_SCANCODE_COMMA: return nreKey::OemComma;
    case SDL_SCANCODE_PERIOD: return nreKey::OemPeriod;
    case SDL_SCANCODE_SLASH: return nreKey::Oem2;
    case SDL_SCANCODE_NONUSBACKSLASH: return nreKey::Oem102;
    case SDL_SCANCODE_CAPSLOCK: return nreKey::Capital;
    case SDL_SCANCODE_PRINTSCREEN: return nreKey::Snapshot;
    case SDL_SCANCODE_SCROLLLOCK: return nreKey::Scroll;
    case SDL_SCANCODE_PAUSE: return nreKey::Pause;
    case SDL_SCANCODE_INSERT: return nreKey::Insert;
    case SDL_SCANCODE_HOME: return nreKey::Home;
    case SDL_SCANCODE_PAGEUP: return nreKey::Prior;
    case SDL_SCANCODE_DELETE: return nreKey::Delete;
    case SDL_SCANCODE_END: return nreKey::End;
    case SDL_SCANCODE_PAGEDOWN: return nreKey::Next;
    case SDL_SCANCODE_RIGHT: return nreKey::Right;
    case SDL_SCANCODE_LEFT: return nreKey::Left;
    case SDL_SCANCODE_DOWN: return nreKey::Down;
    case SDL_SCANCODE_UP: return nreKey::Up;
    case SDL_SCANCODE_NUMLOCKCLEAR: return nreKey::NumLock;
    case SDL_SCANCODE_KP_DIVIDE: return nreKey::Divide;
    case SDL_SCANCODE_KP_MULTIPLY: return nreKey::Multiply;
    case SDL_SCANCODE_KP_MINUS: return nreKey::Subtract;
    case SDL_SCANCODE_KP_PLUS: return nreKey::Add;
    case SDL_SCANCODE_APPLICATION: return nreKey::Apps;
    // Either side of a modifier gives the plain number here; the side comes from
    // NRE_SidedVirtualKeyFromSdl.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return nreKey::Shift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return nreKey::Control;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return nreKey::Menu;
    // The GUI keys already have a number per side here, so NRE_SidedVirtualKeyFromSdl leaves them
    // at 0.
    case SDL_SCANCODE_LGUI: return nreKey::LWin;
    case SDL_SCANCODE_RGUI: return nreKey::RWin;
    default: return 0;
    }
}

} // namespace

int NRE_VirtualKeyFromSdl(const SDL_Keysym& keysym)
{
    // The keypad goes first because its number depends on Num Lock, which is taken from this
    // event's own modifier bits.
    if (const int keypad = FromKeypad(keysym.scancode, (keysym.mod & KMOD_NUM) != 0))
        return keypad;
    if (const int byKeycode = FromKeycode(keysym.sym))
        return byKeycode;
    // Keys the keycode lookup does not name fall back to their physical position, including
    // letters on non-Latin layouts.
    return FromScancode(keysym.scancode);
}

// Only the Shift, Control and Alt scancodes have sided numbers. Every other key gives 0, GUI keys
// included, and nreKeyboardState reads 0 as "no side".
int NRE_SidedVirtualKeyFromSdl(SDL_Scancode scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_LSHIFT: return nreKey::LShift;
    case SDL_SCANCODE_RSHIFT: return nreKey::RShift;
    case SDL_SCANCODE_LCTRL: return nreKey::LControl;
    case SDL_SCANCODE_RCTRL: return nreKey::RControl;
    case SDL_SCANCODE_LALT: return nreKey::LMenu;
    case SDL_SCANCODE_RALT: return nreKey::RMenu;
    default: return 0;
    }
}

// The four keys whose virtual-key number is already their character code are returned unchanged,
// with or without Control. Letters give a character only with Control, and everything else gives
// 0.
int NRE_MadeUpCharacter(int virtualKey, bool controlHeld)
{
    switch (virtualKey) {
    case nreKey::Return:
    case nreKey::Back:
    case nreKey::Tab:
    case nreKey::Escape: return virtualKey;
    default: break;
    }
    // Control+C: 'C' is 67, minus 64 gives 3.
    if (controlHeld && virtualKey >= 'A' && virtualKey <= 'Z')
        return virtualKey - kControlLetterBase;
    return 0;
}
