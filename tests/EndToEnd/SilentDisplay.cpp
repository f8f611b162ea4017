#include "SilentDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace ZAV::Test {

namespace {

// Display numbers that no test server takes (the private ones start from Xvfb's own choice, far
// below; the connection cutter's lie just below these).
constexpr int kFirstSilentDisplay = 4300;
constexpr int kSilentDisplays = 100;

} // namespace

CSilentDisplay::CSilentDisplay()
{
    if (::pipe2(stop_, O_CLOEXEC) != 0)
        return;
    for (int number = kFirstSilentDisplay; number < kFirstSilentDisplay + kSilentDisplays; ++number) {
        // The abstract local socket of display `number`, which the X library tries first: taken,
        // the library goes no further.
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, 8) == 0) {
            listening_ = fd;
            name_ = ":" + std::to_string(number);
            break;
        }
        ::close(fd);
    }
    if (listening_ >= 0)
        taking_ = std::thread([this] { Take(); });
}

CSilentDisplay::~CSilentDisplay()
{
    if (taking_.joinable()) {
        const char stop = 0;
        while (::write(stop_[1], &stop, 1) < 0 && errno == EINTR)
            ;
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
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[0].revents != 0)
            return;
        if (const int client = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC); client >= 0) {
            ++connections_;
            ::close(client);
        }
    }
}

} // namespace ZAV::Test
