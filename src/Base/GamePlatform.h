#pragma once

namespace ZAV {

// Makes the platform instance the game runs on: the SDL window with its OpenGL renderer and the
// program's own icon; the system report learns the graphics driver from a short-lived context.
// Large blocks get pages of their own from then on (see FixOwnPagesThreshold). From then on too,
// a terminal's or a session's request to end is answered as a quit, and a game that cannot take
// it still ends (nreAnswerEndRequests).
void InstallGamePlatform();

} // namespace ZAV
