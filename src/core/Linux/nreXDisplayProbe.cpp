#include "core/Linux/nreXDisplayProbe.h"

#include "core/Linux/nreStandardErrorCapture.h"

#include <cstdio>

namespace {

constexpr std::string_view kTooManyClients = "Maximum number of clients";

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
    // Xlib (through xcb) answers a refused connection with a null display alone and writes the
    // server's reason to standard error: this is the one place to read it from.
    const std::string written = nreCaptureStandardError([&connected, &connect] { connected = connect(); });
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
