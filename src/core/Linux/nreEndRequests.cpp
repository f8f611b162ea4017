#include "core/Linux/nreEndRequests.h"

#include "Helpers/Log.h"
#include "core/Linux/nreStandardErrorCapture.h"
#include "core/Linux/nreTestPatience.h"
#include "src/ProgramStart.h"

#include <SDL_hints.h>

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace {

// The state's word: the first request's signal in the low bits, then what became of it.
constexpr int kSignalBits = 0xff;
// The game's loop took the request as its quit.
constexpr int kTaken = 1 << 8;
// The game's quit was under way, whatever began it.
constexpr int kQuitUnderWay = 1 << 9;
// The process ends unsaved: nothing takes a request any more.
constexpr int kEnding = 1 << 10;

#ifdef ZAV_TEST_SEAMS
// For the tests of a game that cannot take a request, in builds with the tests only: the
// patience in milliseconds.
constexpr const char* kPatienceVariable = "ZAV_TEST_END_REQUEST_PATIENCE_MS";
#endif

constexpr const char* kAnsweringThreadName = "end-requests";

constexpr unsigned kSayingWhyPatienceSeconds = 5;

std::chrono::milliseconds EndRequestPatience()
{
#ifdef ZAV_TEST_SEAMS
    return nrePatienceShortenedBy(kPatienceVariable, kEndRequestPatience);
#else
    return kEndRequestPatience;
#endif
}

// Written by the answering thread (or, without one, by the handler), the game's thread and the
// quit.
std::atomic<int> requests{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use a lock-free atomic");

// The thread that answers the requests, once it runs; written before the flag says so.
pthread_t answerer;
std::atomic<bool> answering{false};

// Runs only on a thread that does not hold the requests back: one a library started with a mask
// of its own, one that starts a program (FS::CStartSignalMask), or every thread when the
// answering one could not be started. Async-signal-safe calls only.
extern "C" void PassEndRequestOn(int signal)
{
    const int savedErrno = errno;
    if (answering.load(std::memory_order_acquire)) {
        ::pthread_kill(answerer, signal);
    } else if (nreAnswerEndRequest(requests, signal, false) == ENreEndRequestAnswer::kEndsNow) {
        // No thread to say why: the default action, due once the handler returns.
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        ::sigaction(signal, &byDefault, nullptr);
        ::raise(signal);
    }
    errno = savedErrno;
}

std::string PatienceText(std::chrono::milliseconds patience)
{
    const auto count = patience.count();
    return count % 1000 == 0 ? std::to_string(count / 1000) + " s" : std::to_string(count) + " ms";
}

// The log (when the start has opened it) and standard error say why, then the process ends as
// the signal's default action ends it: the exit status of a process that signal ended. Standard
// error may point at a memory file at this moment (the video start reads the X server's words
// there); it goes back first. The lines the log holds back for a block that will not come now
// would go with the process: an empty block writes them.
[[noreturn]] void EndAsTheSignalWould(int signal, const std::string& why)
{
    // Saying why must not become the next wait: a log another thread holds locked while it is
    // stuck, or a terminal stopped with Ctrl+S, would hold this thread. The alarm's default
    // action ends the process a few seconds on whatever happens here.
    ::alarm(kSayingWhyPatienceSeconds);
    nreRestoreStandardError();
    ZAV::CLog& log = ZAV::CLog::GetInstance();
    log.Error(why);
    log.WriteReservedLines({});
    const std::string line = why + "\n";
    for (std::size_t written = 0; written < line.size();) {
        const ssize_t count = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += static_cast<std::size_t>(count);
    }
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    // Held back here until the mask lets it in, then taken at once.
    ::pthread_kill(::pthread_self(), signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal);
}

// The line that says why the game ends: a second request, or the patience over before the game
// took the request (or before its quit ended).
std::string EndingLine(int first, int second, bool taken, std::chrono::milliseconds patience)
{
    constexpr const char* kAsTheDefault = "as the signal's default action would end it.";
    const std::string asked = std::string("(") + nreEndRequestName(first) + ")";
    if (second != 0)
        return std::string("The game was asked to end again (") + nreEndRequestName(second) +
               ") before it could take the first request " + asked + "; it ends unsaved, " + kAsTheDefault;
    if (taken)
        return "The game's quit did not end within " + PatienceText(patience) + " of the request to end " + asked +
               "; it ends there, " + kAsTheDefault;
    return "The game could not take the request to end " + asked + " within " + PatienceText(patience) +
           "; it ends unsaved, " + kAsTheDefault;
}

constexpr int kPatienceOver = -1;

// The next request; 0 when the wait was interrupted, kPatienceOver once the deadline has passed.
int WaitForRequest(const sigset_t& answered, const std::optional<std::chrono::steady_clock::time_point>& deadline)
{
    if (!deadline)
        return std::max(::sigwaitinfo(&answered, nullptr), 0);
    const auto left = *deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        return kPatienceOver;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
    const timespec wait{static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
    const int signal = ::sigtimedwait(&answered, nullptr, &wait);
    if (signal < 0)
        return errno == EAGAIN ? kPatienceOver : 0;
    return signal;
}

// The answering thread: every other thread holds the requests back, so each comes here, whatever
// the others are doing.
[[noreturn]] void AnswerEndRequests(const sigset_t& answered, std::chrono::milliseconds patience)
{
    std::optional<std::chrono::steady_clock::time_point> deadline;
    std::chrono::steady_clock::time_point firstCame;
    int first = 0;
    for (;;) {
        const int signal = WaitForRequest(answered, deadline);
        if (signal == kPatienceOver) {
            requests.fetch_or(kEnding);
            EndAsTheSignalWould(first, EndingLine(first, 0, nreEndRequestTaken(requests), patience));
        }
        if (signal == 0)
            continue;
        const auto came = std::chrono::steady_clock::now();
        const bool withTheFirst = first != 0 && came - firstCame < kEndRequestsTogether;
        switch (nreAnswerEndRequest(requests, signal, withTheFirst)) {
        case ENreEndRequestAnswer::kNoted:
            first = signal;
            firstCame = came;
            deadline = came + patience;
            break;
        case ENreEndRequestAnswer::kChangesNothing: break;
        case ENreEndRequestAnswer::kEndsNow:
            EndAsTheSignalWould(signal, EndingLine(nreEndRequest(requests), signal, false, patience));
        }
    }
}

} // namespace

ENreEndRequestAnswer nreAnswerEndRequest(std::atomic<int>& state, int signal, bool withTheFirst)
{
    int now = state.load();
    for (;;) {
        if ((now & kEnding) != 0)
            return ENreEndRequestAnswer::kChangesNothing;
        if ((now & kSignalBits) == 0) {
            // A request during a quit under way is that quit's: it starts the patience only.
            const int noted = now | (signal & kSignalBits) | ((now & kQuitUnderWay) != 0 ? kTaken : 0);
            if (state.compare_exchange_weak(now, noted))
                return ENreEndRequestAnswer::kNoted;
            continue;
        }
        if ((now & (kTaken | kQuitUnderWay)) != 0 || withTheFirst)
            return ENreEndRequestAnswer::kChangesNothing;
        if (state.compare_exchange_weak(now, now | kEnding))
            return ENreEndRequestAnswer::kEndsNow;
    }
}

bool nreTakeEndRequest(std::atomic<int>& state)
{
    int now = state.load();
    for (;;) {
        if ((now & kEnding) != 0 || (now & kSignalBits) == 0)
            return false;
        if ((now & kTaken) != 0 || state.compare_exchange_weak(now, now | kTaken))
            return true;
    }
}

void nreNoteQuitUnderWay(std::atomic<int>& state)
{
    int now = state.load();
    // A request noted before is the quit's from now on; once the process ends unsaved, a quit
    // changes nothing.
    while ((now & kEnding) == 0 &&
           !state.compare_exchange_weak(now, now | kQuitUnderWay | ((now & kSignalBits) != 0 ? kTaken : 0)))
        ;
}

int nreEndRequest(const std::atomic<int>& state)
{
    return state.load() & kSignalBits;
}

bool nreEndRequestTaken(const std::atomic<int>& state)
{
    return (state.load() & kTaken) != 0;
}

void nreAnswerEndRequests(void (*prepareThread)())
{
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    sigset_t startMask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &startMask);
    FS::KeepStartSignalMask(startMask);
    struct sigaction passOn = {};
    passOn.sa_handler = &PassEndRequestOn;
    // A call the signal interrupts goes on, as it would had the signal not come.
    passOn.sa_flags = SA_RESTART;
    sigemptyset(&passOn.sa_mask);
    sigset_t answered;
    sigemptyset(&answered);
    for (const int signal : kEndRequestSignals) {
        struct sigaction inherited = {};
        // Ignored from the start, it stays so (and stays ignored in the programs the game starts).
        if (::sigaction(signal, nullptr, &inherited) != 0 || inherited.sa_handler != SIG_DFL ||
            (inherited.sa_flags & SA_SIGINFO) != 0)
            continue;
        if (::sigaction(signal, &passOn, nullptr) == 0)
            sigaddset(&answered, signal);
    }
    if (sigisemptyset(&answered))
        return;
    ::pthread_sigmask(SIG_BLOCK, &answered, nullptr);
    const std::chrono::milliseconds patience = EndRequestPatience();
    try {
        std::thread thread([answered, patience, prepareThread] {
            ::pthread_setname_np(::pthread_self(), kAnsweringThreadName);
            // A broken pipe for standard error is only a failed write to it here.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            if (prepareThread != nullptr)
                prepareThread();
            AnswerEndRequests(answered, patience);
        });
        answerer = thread.native_handle();
        thread.detach();
        answering.store(true, std::memory_order_release);
    } catch (const std::system_error&) {
        // Without the thread, the handler notes the requests for the loop, and a second ends the
        // process at once; nothing ends a game that never takes the first.
        ::pthread_sigmask(SIG_UNBLOCK, &answered, nullptr);
    }
}

int nreEndRequest()
{
    return nreEndRequest(requests);
}

bool nreTakeEndRequest()
{
    return nreTakeEndRequest(requests);
}

void nreNoteQuitUnderWay()
{
    nreNoteQuitUnderWay(requests);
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
