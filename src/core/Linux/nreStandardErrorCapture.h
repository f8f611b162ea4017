#pragma once

#include <functional>
#include <string>

// Runs `call` with the process's standard error going to a memory file of its own, and answers
// what was written there. One at a time in the process.
std::string nreCaptureStandardError(const std::function<void()>& call);

// For every end of the process that may come in the middle of such a call (the display lost
// while SDL's video starts, a fault): standard error goes back to where it pointed before the
// call, with what the call wrote so far, so that the reason for the end reaches whoever reads
// standard error. Nothing when no capture is under way. Safe in a signal handler.
void nreRestoreStandardError();
