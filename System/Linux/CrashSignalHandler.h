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
// and a terminate handler that ends in SIGABRT. The handler writes the signal, a backtrace and
// the memory map, asks the watcher to pack the report and waits for it, then lets the signal
// end the process.
void InstallCrashHandlers(const SCrashChannel& channel);

} // namespace ZAV
