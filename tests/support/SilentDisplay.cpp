/*
 * Claims a display's local socket for X and, on a background thread, accepts and at once closes
 * every connection while counting it. The destructor stops that thread through a pipe, joins it,
 * and closes the descriptors.
 */
#include "support/SilentDisplay.h"

#include "support/XServerSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace ZAV::Test {

CSilentDisplay::CSilentDisplay()
{
    // If the pipe cannot be made, nothing listens and no thread starts.
    if (::pipe2(stop_, O_CLOEXEC) != 0)
        return;
    // Taken, the display's abstract local socket is where the X library goes no further.
    listening_ = ListenAsXServer(name_);
    if (listening_ >= 0)
        taking_ = std::thread([this] { Take(); });
}

CSilentDisplay::~CSilentDisplay()
{
    if (taking_.joinable()) {
        const char stop = 0;
        // Retries on interruption. One byte is enough to wake the poll.
        while (::write(stop_[1], &stop, 1) < 0 && errno == EINTR)
            ;
        // Joined before the descriptors are closed, so the thread never polls a closed descriptor.
        taking_.join();
    }
    for (const int fd : {listening_, stop_[0], stop_[1]})
        if (fd >= 0)
            ::close(fd);
}

void CSilentDisplay::Take()
{
    for (;;) {
        pollfd watched[] = {{stop_[0], POLLIN, 0}, {listening_, POLLIN, 0}};
        // Waits without a timeout. Interrupted waits restart, and other errors end the thread.
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The stop is checked first, so a connection pending at stop time is not taken.
        if (watched[0].revents != 0)
            return;
        if (const int client = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC); client >= 0) {
            ++connections_;
            ::close(client);
        }
    }
}

} // namespace ZAV::Test
