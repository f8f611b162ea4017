#include "support/XServerSocket.h"

#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace ZAV::Test {

namespace {

constexpr int kXServerSocketBacklog = 8;
// Display numbers that no real X server of a test machine takes (Xvfb's own choice starts far
// below); a test that needs a display nothing answers names one outside them.
constexpr int kFirstTestDisplay = 4200;
constexpr int kTestDisplays = 200;

} // namespace

sockaddr_un XServerAddress(int number, socklen_t& length)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    return address;
}

int ListenAsXServer(std::string& name)
{
    for (int number = kFirstTestDisplay; number < kFirstTestDisplay + kTestDisplays; ++number) {
        socklen_t length = 0;
        const sockaddr_un address = XServerAddress(number, length);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
            ::listen(fd, kXServerSocketBacklog) == 0) {
            name = ":" + std::to_string(number);
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

} // namespace ZAV::Test
