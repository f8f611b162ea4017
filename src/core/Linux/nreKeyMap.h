#pragma once

#include "core/nreKeys.h"

#include <SDL_keyboard.h>

// Scripts and content speak Windows virtual-key numbers; SDL speaks keycodes and scancodes.
// Letters, digits and the US punctuation keys follow the keycode, so a key is named by what the
// keyboard layout prints on it; every other key follows its physical position (scancode).

// The virtual-key number of a key, or 0 for a key the engine has no number for. The keypad
// follows Num Lock as in keysym.mod: with it off, its keys are the navigation keys.
int NRE_VirtualKeyFromSdl(const SDL_Keysym& keysym);

// The side-specific number of a modifier key (left Shift 0xA0 ...), or 0 for any other key.
int NRE_SidedVirtualKeyFromSdl(SDL_Scancode scancode);

// The character a key stands for when no text arrives with it: Enter 13, Backspace 8, Tab 9,
// Escape 27, and Control with a letter 1 to 26; 0 otherwise.
int NRE_MadeUpCharacter(int virtualKey, bool controlHeld);
