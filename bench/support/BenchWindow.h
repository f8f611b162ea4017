#pragma once

class NRE;

// The benchmarks' window: windowed at the 1366 x 768 virtual screen, frames kept running without
// focus (under Xvfb with no window manager the window may never get it). Fps 0 draws frames back
// to back, the swap not tied to the display's refresh. Null, with a line on stderr naming the
// program, when no window with a GL 3.3 context opens; release the instance with System_Release.
NRE* OpenBenchWindow(const char* program, int fps);
