#pragma once

#include <atomic>
#include <chrono>
#include <csignal>

// What a terminal (its keys, its hang-up) or the end of a desktop session sends the game's whole
// process group to ask it to end. The game answers each as its quit, the player saved.
inline constexpr int kEndRequestSignals[] = {SIGINT, SIGHUP, SIGTERM};
// The terminal's other key (Ctrl+\) asks for the process's core as it is: it keeps its default
// action, a core and no quit.
inline constexpr int kCoreRequestSignal = SIGQUIT;

// How long the game outlives an end request at most. A quit that goes well ends within seconds;
// the longest it may wait for is an export's wait for its folder (30 s), or the other threads'
// patience with a game's thread that does not take a lost display (10 s), both of which end by
// themselves. Past this, the game is stuck (a script that never returns, a display that never
// answers the start, a quit that never ends) and ends as the signal's default action would. A
// session manager's own patience (90 s in systemd's default) would end it later, with SIGKILL and
// no word in the log.
inline constexpr std::chrono::seconds kEndRequestPatience{60};

// Requests that come this close to the first are one request with it: a session's end sends
// SIGTERM with SIGHUP right behind it, a closed terminal its SIGHUP to the whole group while the
// session's SIGTERM comes.
inline constexpr std::chrono::milliseconds kEndRequestsTogether{500};

// From now until the process ends, the end requests whose action is still the default one are
// answered by a thread of their own, never ending the process unsaved by that default at once:
// - the first is noted, and the game's loop takes it as its quit (nreTakeEndRequest);
// - one that comes once the loop took a request, or once the game's quit is under way for
//   another reason, changes nothing;
// - a second that comes before the loop took the first, and not together with it
//   (kEndRequestsTogether), ends the process at once, as its default action would;
// - and the game never outlives the first by more than kEndRequestPatience: it then ends as the
//   first one's default action would.
// Either end says why in the log (when it is open) and on standard error. A request the program
// was started to ignore (nohup, a launcher's background job) stays ignored. SDL is told to leave
// the signals to the game: its handlers would be put back to the default action when its events
// end, in the middle of the quit. Called first thing, before any thread starts: every thread
// started later holds the requests back for the one that answers them, so a thread that never
// comes back from a script cannot keep one from being answered. prepareThread, when given, is
// the first call of that thread.
void nreAnswerEndRequests(void (*prepareThread)() = nullptr);

// The signal of the first end request noted; 0 while none came.
int nreEndRequest();

// The game's loop takes the noted request as its quit: more requests change nothing from now on.
// False when the process is ending unsaved already (a second request came first).
bool nreTakeEndRequest();

// The game's quit is under way (whatever began it): a request from now on changes nothing, but
// the quit must still end within the patience.
void nreNoteQuitUnderWay();

// The request's name for the log ("SIGHUP"; "another signal" for one that is not an end request).
const char* nreEndRequestName(int signal);

// The answer to one request, given the state so far: one word, shared by the thread that answers
// the requests and the game's thread. For the tests of the rules above, which pass a state of
// their own.
enum class ENreEndRequestAnswer {
    kNoted,          // the first request: the patience starts
    kChangesNothing, // the game is quitting, or ending already
    kEndsNow,        // a second request, not together with the first, before the game took it
};
// withTheFirst: the request came within kEndRequestsTogether of the first.
ENreEndRequestAnswer nreAnswerEndRequest(std::atomic<int>& state, int signal, bool withTheFirst);
bool nreTakeEndRequest(std::atomic<int>& state);
void nreNoteQuitUnderWay(std::atomic<int>& state);
// The first request's signal in the state; 0 while none came.
int nreEndRequest(const std::atomic<int>& state);
// True once the game took the request, or its quit was under way when the request came.
bool nreEndRequestTaken(const std::atomic<int>& state);
