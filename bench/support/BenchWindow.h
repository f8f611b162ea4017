#pragma once

class NRE;

// The benchmarks' window: windowed at the 1366 x 768 virtual screen, frames kept running without
// focus (under Xvfb with no window manager the window may never get it). Fps 0 draws frames back
// to back, the swap not tied to the display's refresh. Null, with a line on stderr naming the
// program, when no window with a GL 3.3 context opens; release the instance with System_Release.
// The engine draws on its render thread, as in the game; a benchmark that makes GL calls of its
// own between the scene's begin and end asks for the renderer that keeps the context on the
// calling thread (ownGl).
NRE* OpenBenchWindow(const char* program, int fps, bool ownGl = false);

// The sprite benchmarks' whole run: "<program> [N]" (N sprites, 10,000 by default), then the
// scene drawn with 64 x 64 and with 4 x 4 sprites in one bench window. The exit code of main.
using BenchSceneRun = bool (*)(NRE& nre, int side, int count);
int RunSpriteSizes(const char* program, int argc, char** argv, BenchSceneRun runScene, bool ownGl = false);
