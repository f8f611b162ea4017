/*
 * Tests how SDL key events map to Windows virtual-key numbers. NRE_VirtualKeyFromSdl takes the
 * whole SDL_Keysym, because the answer depends on the scancode, on the keycode the layout prints
 * and on Num Lock. NRE_SidedVirtualKeyFromSdl gives left and right numbers for the modifiers.
 * NRE_MadeUpCharacter supplies a character for keys that produce no text.
 */
#include "core/Linux/nreKeyMap.h"

#include <gtest/gtest.h>

namespace {

SDL_Keysym Keysym(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers = KMOD_NONE)
{
    // The keysym is zero-initialised, so fields that are not set here are defined. modifiers
    // defaults to KMOD_NONE, which means Num Lock is off.
    SDL_Keysym keysym{};
    keysym.scancode = scancode;
    keysym.sym = keycode;
    keysym.mod = modifiers;
    return keysym;
}

struct KeyCase {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    Uint16 modifiers;
    int virtualKey;
};

TEST(KeyMap, GivesWindowsVirtualKeyNumbers)
{
    // Letters give their upper-case character with or without Shift, and each side of a modifier
    // gives the same unsided number (16, 17, 18). F1 to F13 run on from 112, so F13 is 112 + 12 =
    // 124. A keypad digit with Num Lock is 96 plus the digit, so keypad 9 is 105; without Num Lock
    // it gives the number of the key it stands for, such as End or Up.
    const KeyCase cases[] = {
        {"letter a", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 'A'},
        {"letter z with Shift", SDL_SCANCODE_Z, SDLK_z, KMOD_LSHIFT, 'Z'},
        {"digit 0", SDL_SCANCODE_0, SDLK_0, KMOD_NONE, '0'},
        {"digit 9", SDL_SCANCODE_9, SDLK_9, KMOD_NONE, '9'},
        {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE, 16},
        {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_NONE, 16},
        {"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE, 17},
        {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_NONE, 17},
        {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE, 18},
        {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, KMOD_NONE, 18},
        {"left Windows key", SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_NONE, 0x5B},
        {"grave", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, KMOD_NONE, 192},
        {"key left of 1 on a layout printing ^", SDL_SCANCODE_GRAVE, SDLK_CARET, KMOD_NONE, 192},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 112},
        {"F4", SDL_SCANCODE_F4, SDLK_F4, KMOD_NONE, 115},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, 123},
        {"F13", SDL_SCANCODE_F13, SDLK_F13, KMOD_NONE, 124},
        {"keypad 0 with Num Lock", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, 96},
        {"keypad 1 with Num Lock", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, 97},
        {"keypad 9 with Num Lock", SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NUM, 105},
        {"keypad point with Num Lock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, 0x6E},
        {"keypad 1 without Num Lock is End", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NONE, 0x23},
        {"keypad 8 without Num Lock is Up", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, 0x26},
        {"keypad 5 without Num Lock is Clear", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, 0x0C},
        {"keypad 0 without Num Lock is Insert", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, 0x2D},
        {"keypad divide", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NONE, 0x6F},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, 13},
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 13},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 8},
        {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 9},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 27},
        {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 32},
        {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, 45},
        {"Left arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 37},
        {"semicolon", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, KMOD_NONE, 0xBA},
        {"minus", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, 0xBD},
        {"extra key beside left Shift", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, KMOD_NONE, 0xE2},
        // A layout moves letters and punctuation: the printed character decides.
        {"AZERTY letter a on the US Q key", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, 'A'},
        {"German sharp s on the minus key", SDL_SCANCODE_MINUS, 0xDF, KMOD_NONE, 0xBD},
        {"AZERTY & on the 1 key", SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, '1'},
        {"comma printed on the US M key", SDL_SCANCODE_M, SDLK_COMMA, KMOD_NONE, 0xBC},
        {"a key without a number", SDL_SCANCODE_MUTE, SDLK_MUTE, KMOD_NONE, 0},
    };
    // Each case builds a keysym and prints its label when its number does not match.
    for (const KeyCase& c : cases)
        EXPECT_EQ(NRE_VirtualKeyFromSdl(Keysym(c.scancode, c.keycode, c.modifiers)), c.virtualKey) << c.what;
}

TEST(KeyMap, NamesTheSideOfModifiersOnly)
{
    // Only the six modifier scancodes have sided numbers, left then right for Shift, Ctrl and Alt:
    // 0xA0 to 0xA5. Any other scancode, such as A, gives 0.
    EXPECT_EQ(NRE_SidedVirtualKeyFromSdl(SDL_SCANCODE_LSHIFT), 0xA0);
    EXPECT_EQ(NRE_SidedVirtualKeyFromSdl(SDL_SCANCODE_RSHIFT), 0xA1);
    EXPECT_EQ(NRE_SidedVirtualKeyFromSdl(SDL_SCANCODE_LCTRL), 0xA2);
    EXPECT_EQ(NRE_SidedVirtualKeyFromSdl(SDL_SCANCODE_RCTRL), 0xA3);
    EXPECT_EQ(NRE_SidedVirtualKeyFromSdl(SDL_SCANCODE_LALT), 0xA4);
    EXPECT_EQ(NRE_SidedVirtualKeyFromSdl(SDL_SCANCODE_RALT), 0xA5);
    EXPECT_EQ(NRE_SidedVirtualKeyFromSdl(SDL_SCANCODE_A), 0);
}

TEST(KeyMap, MakesUpTheCharactersThatCarryNoText)
{
    struct Case {
        int virtualKey;
        bool control;
        int character;
    };
    // Enter, Backspace, Tab and Escape give their own number with or without Ctrl. Ctrl with a
    // letter gives the letter's place in the alphabet (A is 1, C is 3, Z is 26). A letter without
    // Ctrl, a digit with Ctrl, and F1 with Ctrl all give 0.
    const Case cases[] = {
        {13, false, 13}, {8, false, 8},   {9, false, 9},  {27, false, 27}, {'A', true, 1}, {'Z', true, 26},
        {'C', true, 3},  {'A', false, 0}, {'5', true, 0}, {112, true, 0},  {13, true, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NRE_MadeUpCharacter(c.virtualKey, c.control), c.character)
            << c.virtualKey << (c.control ? " with Ctrl" : "");
}

} // namespace
