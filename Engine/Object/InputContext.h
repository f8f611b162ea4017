#pragma once

namespace ZAV {

class CObject;

// Handed by one update pass of the object manager to every object's Update: the first object
// that takes the mouse in the pass records itself, and objects reached later leave the mouse
// alone; likewise for key shortcuts.
struct InputContext {
    CObject* widget = nullptr; // not owned
    bool shortcutTaken = false;
};

} // namespace ZAV
