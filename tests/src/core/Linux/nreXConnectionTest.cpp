#include "core/Linux/nreXConnection.h"

#include "core/Linux/nreStandardErrorCapture.h"
#include "core/Linux/nreX11Window.h"
#include "support/TestDisplay.h"
#include "support/XServerSocket.h"

#include <gtest/gtest.h>

// After Google Test: X11's macros (None, Bool) would rename its names.
#include <SDL_syswm.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// In a child of its own: a stand-in X server with this process connected to it, its end of the
// connection closed or not, then a call into the graphics library that faults, while standard
// error is read by a capture (as the video start reads it) or not. Answers how the child ended
// and what reached its standard error.
struct SFaultEnd {
    int exitCode = -1; // -signal when a signal ended it
    std::string standardError;
};

SFaultEnd FaultInGraphicsCall(bool serverGone, bool duringCapture)
{
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], STDERR_FILENO);
        // The fault that no handler takes ends the child as it would the game.
        ::signal(SIGSEGV, SIG_DFL);
        std::string display;
        const int server = ZAV::Test::ListenAsXServer(display);
        if (server < 0) {
            ::fputs("no display number free for the stand-in X server\n", stderr);
            ::_exit(2);
        }
        ::setenv("DISPLAY", display.c_str(), 1);
        socklen_t length = 0;
        const sockaddr_un address = ZAV::Test::XServerAddress(std::atoi(display.c_str() + 1), length);
        const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(client, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            ::fputs("can't connect to the stand-in X server\n", stderr);
            ::_exit(2);
        }
        const int accepted = ::accept(server, nullptr, nullptr);
        if (serverGone) {
            ::close(accepted);
            ::close(server);
        }
        const auto fault = [] { nreCallGraphicsLibrary([] { ::raise(SIGSEGV); }); };
        if (duringCapture)
            nreCaptureStandardError(fault);
        else
            fault();
        ::_exit(0);
    }
    ::close(output[1]);
    SFaultEnd ended;
    char chunk[512];
    ssize_t length = 0;
    while ((length = ::read(output[0], chunk, sizeof chunk)) > 0)
        ended.standardError.append(chunk, static_cast<std::size_t>(length));
    ::close(output[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return ended;
    ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return ended;
}

// The graphics library meets a lost display with a fault of its own: that fault ends the game as
// the display's loss, saying so on the real standard error even while the video start reads it;
// while the connection holds, a fault is a crash, for the crash report.
TEST(GraphicsLibraryCall, AFaultIsTheDisplaysLossOnlyWhileTheConnectionIsBroken)
{
    constexpr const char* kEnding = "The connection to the X display is lost. The game ends without its display "
                                    "(exit code 1).";
    struct Case {
        bool serverGone;
        bool duringCapture;
        int exitCode;
        bool saysWhy;
    };
    const Case cases[] = {
        {true, false, kDisplayLostExitCode, true},
        {true, true, kDisplayLostExitCode, true},
        {false, false, -SIGSEGV, false},
        {false, true, -SIGSEGV, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.serverGone ? "server gone" : "server there") +
                     (c.duringCapture ? ", standard error captured" : ""));
        const SFaultEnd ended = FaultInGraphicsCall(c.serverGone, c.duringCapture);
        EXPECT_EQ(ended.exitCode, c.exitCode);
        EXPECT_EQ(ended.standardError.find(kEnding) != std::string::npos, c.saysWhy) << ended.standardError;
    }
}

// The frame loop takes the window's loss once, to end the game; the swap of a frame asks again
// and again: once the window is known destroyed, no frame goes to it until another window is
// watched.
TEST(WindowLoss, IsTakenOnceButStaysGoneUntilTheNextWindowsWatch)
{
    ZAV_REQUIRE_VIDEO();
    SDL_Window* window = SDL_CreateWindow("loss test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    const nreX11Window x11 = nreX11WindowOf(window);
    if (!x11) {
        SDL_DestroyWindow(window);
        GTEST_SKIP() << "not an X window";
    }
    nreWatchXConnection(window, nullptr, nullptr, nullptr);
    EXPECT_FALSE(nreWindowGone());

    SDL_SysWMmsg destroyed = {};
    destroyed.subsystem = SDL_SYSWM_X11;
    destroyed.msg.x11.event.type = DestroyNotify;
    destroyed.msg.x11.event.xdestroywindow.window = x11.window + 1;
    nreNoteWindowManagerEvent(&destroyed);
    EXPECT_FALSE(nreWindowGone()) << "another window's end is not this one's";
    destroyed.msg.x11.event.xdestroywindow.window = x11.window;
    nreNoteWindowManagerEvent(&destroyed);
    EXPECT_TRUE(nreTakeWindowLost());
    EXPECT_FALSE(nreTakeWindowLost());
    EXPECT_TRUE(nreWindowGone());

    nreStopWatchingXConnection();
    EXPECT_FALSE(nreWindowGone());
    nreWatchXConnection(window, nullptr, nullptr, nullptr);
    EXPECT_FALSE(nreWindowGone());
    nreStopWatchingXConnection();
    SDL_DestroyWindow(window);
}

} // namespace
