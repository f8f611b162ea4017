#include "core/Linux/nreXDisplayProbe.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr std::string_view kTooManyClients = "Maximum number of clients";

// Runs the call with the process's standard error going to a file of its own; returns what was
// written there. Xlib (through xcb) answers a refused connection with a null display alone and
// writes the server's reason to standard error: this is the one place to read it from.
template <class Call>
std::string CaptureStandardError(Call call)
{
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int sink = ::memfd_create("x-display-refusal", MFD_CLOEXEC);
    if (saved < 0 || sink < 0 || ::dup2(sink, STDERR_FILENO) < 0) {
        if (saved >= 0)
            ::close(saved);
        if (sink >= 0)
            ::close(sink);
        call();
        return {};
    }
    call();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    const off_t size = ::lseek(sink, 0, SEEK_END);
    std::string written(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    const ssize_t length = ::pread(sink, written.data(), written.size(), 0);
    ::close(sink);
    written.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return written;
}

// The first line of the text, without the line end or the NUL that xcb writes after it.
std::string FirstLine(const std::string& text)
{
    const std::size_t end = text.find_first_of(std::string_view("\n\r\0", 3));
    return text.substr(0, end);
}

} // namespace

std::string nreXServerRefusalDuring(const std::function<bool()>& connect)
{
    bool connected = false;
    const std::string written = CaptureStandardError([&connected, &connect] { connected = connect(); });
    std::string reason = connected ? std::string() : FirstLine(written);
    if (!reason.empty() && !nreIsPassingXRefusal(reason))
        return reason;
    std::fwrite(written.data(), 1, written.size(), stderr);
    return {};
}

bool nreIsPassingXRefusal(std::string_view reason)
{
    return reason.find(kTooManyClients) != std::string_view::npos;
}
