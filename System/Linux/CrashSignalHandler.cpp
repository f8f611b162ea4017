#include "System/Linux/CrashSignalHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <fcntl.h>
#include <execinfo.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

// Everything reached from the signal handler is async-signal-safe: write, read, open, send, poll,
// sigaction, raise and backtrace (loaded in advance). No allocation, no stdio, no
// locks: the heap or a lock may be what broke.
namespace ZAV {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Generous, since the sanitizers make frames larger; a stack overflow has only this to run on.
constexpr size_t kAlternateStackBytes = 256 * 1024;
constexpr int kMaxBacktraceFrames = 128;
constexpr int kWatcherWaitMilliseconds = 60 * 1000;
constexpr char kPackCommand = 'C';
constexpr size_t kCopyBufferBytes = 4096;
constexpr const char* kMemoryMapPath = "/proc/self/maps";
constexpr int kPendingLinesWaitSteps = 300;
constexpr int kPendingLinesStepMilliseconds = 10;
// The kernel keeps a thread's name in 16 bytes, its end included.
constexpr size_t kThreadNameBytes = 16;

alignas(16) char gAlternateStack[kAlternateStackBytes];
SCrashChannel gChannel;
std::atomic_flag gHandling = ATOMIC_FLAG_INIT;
std::atomic<int> gPendingLogLines{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The thread that installed the handlers: the game's.
std::atomic<long> gGameThread{0};
static_assert(std::atomic<long>::is_always_lock_free);

void WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0 && fd >= 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void WriteText(int fd, const char* text)
{
    WriteAll(fd, text, std::strlen(text));
}

void WriteNumber(int fd, uintmax_t value, unsigned base)
{
    constexpr const char* kDigits = "0123456789abcdef";
    char buffer[64];
    size_t at = sizeof(buffer);
    do {
        buffer[--at] = kDigits[value % base];
        value /= base;
    } while (value != 0 && at > 0);
    WriteAll(fd, buffer + at, sizeof(buffer) - at);
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV, invalid memory access";
    case SIGBUS: return "SIGBUS, bus error";
    case SIGILL: return "SIGILL, illegal instruction";
    case SIGFPE: return "SIGFPE, arithmetic error";
    case SIGABRT: return "SIGABRT, abort";
    default: return "unexpected signal";
    }
}

long ThreadId()
{
    return ::syscall(SYS_gettid);
}

// Which thread faulted: its name and whether it is the game's (the one running the scripts and
// the frames) or one of the workers beside it.
void WriteFaultingThread(int fd)
{
    char name[kThreadNameBytes + 1] = {};
    if (::prctl(PR_GET_NAME, name, 0, 0, 0) != 0 || name[0] == '\0')
        std::memcpy(name, "unnamed", sizeof("unnamed"));
    const long id = ThreadId();
    WriteText(fd, "Thread: ");
    WriteText(fd, name);
    WriteText(fd, " (id ");
    WriteNumber(fd, static_cast<uintmax_t>(id), 10);
    WriteText(fd, id == gGameThread.load() ? ", the game's thread)\n" : ", not the game's thread)\n");
}

void CopyMemoryMap(int target)
{
    const int source = ::open(kMemoryMapPath, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return;
    char buffer[kCopyBufferBytes];
    for (;;) {
        const ssize_t count = ::read(source, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        WriteAll(target, buffer, static_cast<size_t>(count));
    }
    ::close(source);
}

// The watcher answers with one byte once the archive is in place, or the socket closes.
void AskWatcherToPack()
{
    const int socket = gChannel.watcherSocket;
    if (socket < 0)
        return;
    const char command = kPackCommand;
    if (::send(socket, &command, 1, MSG_NOSIGNAL) != 1)
        return;
    pollfd answer{socket, POLLIN, 0};
    while (::poll(&answer, 1, kWatcherWaitMilliseconds) < 0 && errno == EINTR) {
    }
    char reply = 0;
    while (::recv(socket, &reply, 1, 0) < 0 && errno == EINTR) {
    }
}

// poll with no descriptors is the async-signal-safe sleep.
void WaitForPendingLogLines()
{
    for (int step = 0; step < kPendingLinesWaitSteps && gPendingLogLines.load() > 0; ++step)
        ::poll(nullptr, 0, kPendingLinesStepMilliseconds);
}

// The signal is blocked while its handler runs, so the raised one ends the process right after
// the handler returns; a fault that repeats on return does the same.
void ReraiseWithDefaultAction(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

void OnCrashSignal(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    // A second fault while the first is being reported must not report (or hang) again.
    if (gHandling.test_and_set()) {
        ReraiseWithDefaultAction(signal);
        errno = savedErrno;
        return;
    }
    const int fd = gChannel.infoFile;
    WriteText(fd, "Signal: ");
    WriteNumber(fd, static_cast<uintmax_t>(signal), 10);
    WriteText(fd, " (");
    WriteText(fd, SignalName(signal));
    WriteText(fd, ")\nSignal code: ");
    WriteNumber(fd, static_cast<uintmax_t>(static_cast<unsigned>(info->si_code)), 10);
    WriteText(fd, "\nAddress: 0x");
    WriteNumber(fd, reinterpret_cast<uintptr_t>(info->si_addr), 16);
    WriteText(fd, "\n");
    WriteFaultingThread(fd);
    WriteText(fd, "Backtrace:\n");
    // Raw addresses only: turning them into names reads files and allocates, which a broken
    // process cannot be trusted with; the memory map in the report locates them.
    void* frames[kMaxBacktraceFrames];
    const int frameCount = ::backtrace(frames, kMaxBacktraceFrames);
    for (int i = 0; i < frameCount; ++i) {
        WriteText(fd, "0x");
        WriteNumber(fd, reinterpret_cast<uintptr_t>(frames[i]), 16);
        WriteText(fd, "\n");
    }
    CopyMemoryMap(gChannel.memoryMapFile);
    WaitForPendingLogLines();
    AskWatcherToPack();
    ReraiseWithDefaultAction(signal);
    errno = savedErrno;
}

// Not a signal context: the exception's text may be fetched normally before the abort reports.
[[noreturn]] void OnTerminate()
{
    const int fd = gChannel.infoFile;
    WriteText(fd, "Terminate handler called");
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            WriteText(fd, ": uncaught exception: ");
            WriteText(fd, error.what());
        } catch (...) {
            WriteText(fd, ": uncaught exception of an unknown type");
        }
    }
    WriteText(fd, "\n");
    std::abort();
}

// The signal stack of a thread the engine started; the main thread uses gAlternateStack.
class CThreadSignalStack {
public:
    CThreadSignalStack() : stack_(new char[kAlternateStackBytes])
    {
        stack_t stack{};
        stack.ss_sp = stack_.get();
        stack.ss_size = kAlternateStackBytes;
        ::sigaltstack(&stack, nullptr);
    }
    ~CThreadSignalStack()
    {
        stack_t disabled{};
        disabled.ss_flags = SS_DISABLE;
        ::sigaltstack(&disabled, nullptr);
    }
    CThreadSignalStack(const CThreadSignalStack&) = delete;
    CThreadSignalStack& operator=(const CThreadSignalStack&) = delete;

private:
    std::unique_ptr<char[]> stack_;
};

bool HasSignalStack()
{
    stack_t current{};
    return ::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0;
}

// The first backtrace loads the unwinder library, which allocates: do that now, not in a crash.
void WarmUpBacktrace()
{
    void* frame[1];
    ::backtrace(frame, 1);
}

} // namespace

void PrepareThreadForCrashReports()
{
    if (HasSignalStack())
        return;
    static thread_local CThreadSignalStack stack;
}

void BeginPendingLogLines()
{
    gPendingLogLines.fetch_add(1);
}

void EndPendingLogLines()
{
    gPendingLogLines.fetch_sub(1);
}

void AwaitPendingLogLines()
{
    WaitForPendingLogLines();
}

void InstallCrashHandlers(const SCrashChannel& channel)
{
    gChannel = channel;
    gGameThread = ThreadId();
    WarmUpBacktrace();

    stack_t stack{};
    stack.ss_sp = gAlternateStack;
    stack.ss_size = sizeof(gAlternateStack);
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = OnCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCrashSignals)
        ::sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
}

} // namespace ZAV
