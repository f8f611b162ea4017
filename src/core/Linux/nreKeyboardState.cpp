/*
 * Tracks held keys in a bitset indexed by virtual-key number, and keeps the lock toggles apart as
 * event flags. Press and Release keep each modifier's plain number in step with its two sided
 * numbers. ModifierFlags joins the held plain modifiers and the toggles into one flags value.
 */
#include "core/Linux/nreKeyboardState.h"

#include "core/nreInputEvent.h"

#include <SDL_keycode.h>

namespace {

// Ties a plain modifier number to its left and right numbers.
struct SidePair {
    int key;
    int left;
    int right;
};

constexpr SidePair kSidedModifiers[] = {
    {nreKey::Shift, nreKey::LShift, nreKey::RShift},
    {nreKey::Control, nreKey::LControl, nreKey::RControl},
    {nreKey::Menu, nreKey::LMenu, nreKey::RMenu},
};

} // namespace

void nreKeyboardState::Press(int key, int sidedKey)
{
    // A sidedKey of 0 is ignored by Set, so for an ordinary key only `key` is marked.
    Set(sidedKey, true);
    Set(key, true);
}

void nreKeyboardState::Release(int key, int sidedKey)
{
    if (sidedKey == 0) {
        Set(key, false);
        return;
    }
    Set(sidedKey, false);
    for (const SidePair& pair : kSidedModifiers) {
        // With both Shifts down, releasing left Shift leaves Shift held, because right Shift still
        // is.
        if (pair.key == key)
            Set(key, IsHeld(pair.left) || IsHeld(pair.right));
    }
}

bool nreKeyboardState::IsHeld(int key) const
{
    return key > 0 && key < nreKey::Count && held_.test(static_cast<std::size_t>(key));
}

void nreKeyboardState::ReleaseAll()
{
    held_.reset();
}

void nreKeyboardState::SetToggles(uint16_t sdlModifiers)
{
    // Each call replaces all three toggles from the event's bits.
    toggles_ = 0;
    if (sdlModifiers & KMOD_CAPS)
        toggles_ |= nreEventFlag::CapsLock;
    if (sdlModifiers & KMOD_SCROLL)
        toggles_ |= nreEventFlag::ScrollLock;
    if (sdlModifiers & KMOD_NUM)
        toggles_ |= nreEventFlag::NumLock;
}

int nreKeyboardState::ModifierFlags() const
{
    int flags = toggles_;
    if (IsHeld(nreKey::Shift))
        flags |= nreEventFlag::Shift;
    if (IsHeld(nreKey::Control))
        flags |= nreEventFlag::Ctrl;
    if (IsHeld(nreKey::Menu))
        flags |= nreEventFlag::Alt;
    return flags;
}

void nreKeyboardState::Set(int key, bool held)
{
    if (key > 0 && key < nreKey::Count)
        held_.set(static_cast<std::size_t>(key), held);
}
