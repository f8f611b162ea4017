/*
 * Checks that nreKeyboardState tracks a generic modifier and the side key named with it on each
 * Press and Release, and that ModifierFlags merges held modifiers with SDL's KMOD lock bits given
 * to SetToggles.
 */
#include "core/Linux/nreKeyboardState.h"

#include "core/nreInputEvent.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyboardState, ShiftStaysHeldWhileEitherSideIs)
{
    nreKeyboardState keys;
    keys.Press(nreKey::Shift, nreKey::LShift);
    keys.Press(nreKey::Shift, nreKey::RShift);
    // Releasing the left side clears only LShift; Shift stays held because RShift still is.
    keys.Release(nreKey::Shift, nreKey::LShift);
    EXPECT_TRUE(keys.IsHeld(nreKey::Shift));
    EXPECT_FALSE(keys.IsHeld(nreKey::LShift));
    EXPECT_TRUE(keys.IsHeld(nreKey::RShift));
    keys.Release(nreKey::Shift, nreKey::RShift);
    EXPECT_FALSE(keys.IsHeld(nreKey::Shift));
}

TEST(KeyboardState, FlagsReportHeldModifiersAndToggles)
{
    nreKeyboardState keys;
    EXPECT_EQ(keys.ModifierFlags(), 0);
    keys.Press(nreKey::Control, nreKey::RControl);
    keys.Press(nreKey::Menu, nreKey::LMenu);
    keys.SetToggles(KMOD_CAPS | KMOD_NUM);
    EXPECT_EQ(keys.ModifierFlags(),
              nreEventFlag::Ctrl | nreEventFlag::Alt | nreEventFlag::CapsLock | nreEventFlag::NumLock);
    // SetToggles replaces the earlier toggles rather than adding to them, and ReleaseAll clears
    // held keys but keeps toggles, so only ScrollLock remains.
    keys.SetToggles(KMOD_SCROLL);
    keys.ReleaseAll();
    EXPECT_EQ(keys.ModifierFlags(), nreEventFlag::ScrollLock);
}

TEST(KeyboardState, CodesOutsideTheTableAreNeverHeld)
{
    nreKeyboardState keys;
    // Codes past either end of the table are ignored on Press, and the side code 0 passed here
    // leaves key 0 unheld too.
    keys.Press(300, 0);
    keys.Press(-4, 0);
    for (int code : {-4, -1, 0, 256, 300, 1 << 20})
        EXPECT_FALSE(keys.IsHeld(code)) << code;
}

} // namespace
