#include "core/Linux/nreEndRequests.h"

#include <SDL_hints.h>

#include <atomic>

namespace {

// Written by the handler, on whichever thread the signal lands.
std::atomic<int> firstRequest{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only use a lock-free atomic");

extern "C" void NoteEndRequest(int signal)
{
    int none = 0;
    firstRequest.compare_exchange_strong(none, signal);
}

} // namespace

void nreAnswerEndRequests()
{
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    struct sigaction note = {};
    note.sa_handler = &NoteEndRequest;
    // A call the signal interrupts goes on, as it would had the signal not come.
    note.sa_flags = SA_RESTART;
    sigemptyset(&note.sa_mask);
    for (const int signal : kEndRequestSignals)
        ::sigaction(signal, &note, nullptr);
}

int nreEndRequest()
{
    return firstRequest.load();
}

const char* nreEndRequestName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    case SIGTERM: return "SIGTERM";
    default: return "another signal";
    }
}
