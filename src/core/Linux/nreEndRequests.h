#pragma once

#include <csignal>

// What a terminal (its keys, its hang-up) or the end of a desktop session sends the game's whole
// process group to ask it to end. The game answers each as its quit, the player saved.
inline constexpr int kEndRequestSignals[] = {SIGINT, SIGHUP, SIGTERM};
// The terminal's other key (Ctrl+\) asks for the process's core as it is: it keeps its default
// action, a core and no quit.
inline constexpr int kCoreRequestSignal = SIGQUIT;

// From now until the process ends, an end request is noted, never ending the process unsaved by
// its default action: the game's loop takes the first as its quit, and one that comes during the
// quit (a session sends SIGTERM, then SIGHUP) changes nothing. SDL is told to leave the signals to
// the game: its handlers would be put back to the default action when its events end, in the
// middle of the quit. Called first thing, before any thread starts.
void nreAnswerEndRequests();

// The signal of the first end request noted; 0 while none came.
int nreEndRequest();

// The request's name for the log ("SIGHUP"; "another signal" for one that is not an end request).
const char* nreEndRequestName(int signal);
