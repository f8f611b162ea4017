#include "core/Linux/nreXConnection.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// A display number that no server of the test machine takes, and its server's local socket name
// (abstract, as X servers make it beside the one in the file system).
constexpr const char* kDisplay = ":4094";
constexpr char kServerSocket[] = "\0/tmp/.X11-unix/X4094";

sockaddr_un ServerAddress()
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, kServerSocket, sizeof kServerSocket - 1);
    return address;
}

constexpr socklen_t kServerAddressLength = offsetof(sockaddr_un, sun_path) + sizeof kServerSocket - 1;

// In a child of its own: a stand-in X server with this process connected to it, its end of the
// connection closed or not, then a call into the graphics library that faults.
int FaultInGraphicsCall(bool serverGone)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("DISPLAY", kDisplay, 1);
        // The fault that no handler takes ends the child as it would the game.
        ::signal(SIGSEGV, SIG_DFL);
        const sockaddr_un address = ServerAddress();
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(server, reinterpret_cast<const sockaddr*>(&address), kServerAddressLength) != 0 ||
            ::listen(server, 1) != 0 ||
            ::connect(client, reinterpret_cast<const sockaddr*>(&address), kServerAddressLength) != 0)
            ::_exit(2);
        const int accepted = ::accept(server, nullptr, nullptr);
        if (serverGone) {
            ::close(accepted);
            ::close(server);
        }
        nreCallGraphicsLibrary([] { ::raise(SIGSEGV); });
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The graphics library meets a lost display with a fault of its own: that fault ends the game as
// the display's loss; while the connection holds, a fault is a crash, for the crash report.
TEST(GraphicsLibraryCall, AFaultIsTheDisplaysLossOnlyWhileTheConnectionIsBroken)
{
    EXPECT_EQ(FaultInGraphicsCall(true), kDisplayLostExitCode);
    EXPECT_EQ(FaultInGraphicsCall(false), -SIGSEGV);
}

} // namespace
