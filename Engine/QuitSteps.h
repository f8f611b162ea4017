#pragma once

#include <string_view>

class NRE;

namespace ZAV {

// A step of the game's quit passed on the game's thread. The quit looks at the display nowhere
// but where it needs it (a wait for drawing, the platform's shutdown): a step here does nothing.
//
// For the tests of a display lost during the quit, in builds with the tests only: with
// ZAV_TEST_QUIT_PAUSE set to "<step>:<file>", the step of that name waits until the thread that
// draws has shown every frame, makes the file and waits, without looking at the display, until the
// file is removed; the test takes the display away meanwhile. Then, when "<file>.frame" exists,
// the step hands the thread that draws a frame to show, which meets the display gone while the
// quit goes on; and while "<file>.hold" exists, it waits again, as a game's thread that is stuck
// would.
void PassQuitStep(std::string_view step, NRE* nre);

} // namespace ZAV
