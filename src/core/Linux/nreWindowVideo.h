#pragma once

#include <string>

// SDL's video subsystem on a driver that shows windows on the player's screen (x11, wayland).
// When SDL cannot reach the display it quietly falls back to drivers that draw nowhere
// ("offscreen", "dummy"): a game on one of them runs invisibly and reports success, and the
// desktop it measures is made up, so such a driver counts as no display at all.
bool nreIsWindowVideoDriver(const char* driver);

// Takes one more reference on SDL's video subsystem, which must run on a driver that shows
// windows. On failure nothing stays started and `failure` says why.
bool nreStartWindowVideo(std::string& failure);

// A display that did not answer a whole series of tries is not tried again in this process: the
// next start fails at once with the same words. For a caller that knows better than the game
// (a test on a shared server, which may be busy for longer than a series): asked again, such
// displays get a series of their own.
void nreForgetUnansweredDisplays();
