#pragma once

// The virtual screen that games draw on unless their settings choose another size: the start
// size of the platform's window, display and virtual screen, and of the engine's.
constexpr int NRE_DEFAULT_VIRTUAL_WIDTH = 1366;
constexpr int NRE_DEFAULT_VIRTUAL_HEIGHT = 768;
