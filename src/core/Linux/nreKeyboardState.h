#pragma once

#include "core/Linux/nreKeyMap.h"

#include <bitset>
#include <cstdint>

// Which keys and mouse buttons are held now, and the lock toggles, as the processed events tell
// it. SDL's own tables only follow the events SDL read from the system, not the ones a test
// pushes, so the engine keeps its own.
class nreKeyboardState {
public:
    // sidedKey is the left or right number of a modifier (0 for other keys): the plain number
    // stays held while either side is.
    void Press(int key, int sidedKey);
    void Release(int key, int sidedKey);
    // Codes outside 0..255 are never held.
    bool IsHeld(int key) const;
    void ReleaseAll();

    // Caps Lock, Num Lock and Scroll Lock from an event's SDL modifier bits.
    void SetToggles(uint16_t sdlModifiers);
    // nreEventFlag bits: Shift, Ctrl and Alt held, and the three toggles.
    int ModifierFlags() const;

private:
    void Set(int key, bool held);

    std::bitset<nreKey::Count> held_;
    int toggles_ = 0;
};
