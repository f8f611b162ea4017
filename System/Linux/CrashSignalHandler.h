#pragma once

namespace ZAV {

// Where the crash handlers write: files opened in advance and the socket of the report watcher
// (-1 for any of them that could not be made).
struct SCrashChannel {
    int infoFile = -1;
    int memoryMapFile = -1;
    int watcherSocket = -1;
};

// Installs handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate signal stack,
// and a terminate handler that ends in SIGABRT; the calling thread is the game's. The handler
// writes the signal, the faulting thread (its name, and whether it is the game's), a backtrace of raw
// return addresses and the memory map (which locates them in the program and its libraries), asks
// the watcher to pack the report and waits for it, then lets the signal end the process.
void InstallCrashHandlers(const SCrashChannel& channel);

// Gives the calling thread an alternate signal stack of its own, released when the thread ends.
// Every thread the engine starts calls it first: the signal stack is per thread, and without one a
// stack overflow on that thread leaves the crash handler no room to run. Does nothing on a thread
// that has one already.
void PrepareThreadForCrashReports();

// Lines the log is about to receive from a worker (the system report): while any are pending, a
// crash report waits for them, a few seconds at most, so that the log it packs is complete. A
// crash on the worker itself, or one that leaves the log locked, only costs that wait.
void BeginPendingLogLines();
void EndPendingLogLines();
// Waits for those lines, a few seconds at most, before the process ends on its own.
void AwaitPendingLogLines();

} // namespace ZAV
