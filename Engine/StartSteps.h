#pragma once

#include <string_view>

namespace ZAV {

// A step of the game's start passed on the game's thread. The display may have been found gone
// by another thread (the render thread, the system report's) that now waits for this one: the
// game ends here as it would at a frame, however long the start still had to go.
//
// For the tests of a display lost during the start, in builds with the tests only: with
// ZAV_TEST_START_PAUSE set to "<step>:<file>", the step of that name makes the file and waits,
// looking at the display, until the file is removed; the test takes the display away meanwhile,
// at exactly that moment.
void PassStartStep(std::string_view step);

} // namespace ZAV
