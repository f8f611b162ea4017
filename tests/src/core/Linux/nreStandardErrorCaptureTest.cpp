#include "core/Linux/nreStandardErrorCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

std::string ReadAll(int fd)
{
    std::string text;
    char chunk[512];
    ssize_t length = 0;
    while ((length = ::read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(length));
    return text;
}

void Say(const char* text)
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
}

// In a child whose standard error is a pipe: `end` runs inside a capture, and whatever it wrote
// after the end of the process made standard error whole again comes back, with the exit code.
struct SEnded {
    std::string standardError;
    int exitCode = -1;
};

SEnded EndInsideACapture(void (*end)())
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe[1], STDERR_FILENO);
        nreCaptureStandardError([end] {
            Say("written before the end\n");
            end();
        });
        ::_exit(3);
    }
    ::close(pipe[1]);
    SEnded ended;
    ended.standardError = ReadAll(pipe[0]);
    ::close(pipe[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        ended.exitCode = WEXITSTATUS(status);
    return ended;
}

void OnTermination(int)
{
    nreRestoreStandardError();
    Say("ended by a signal\n");
    ::_exit(4);
}

TEST(StandardErrorCapture, WhatTheCallWritesIsAnsweredAndStandardErrorComesBack)
{
    testing::internal::CaptureStderr();
    const std::string captured = nreCaptureStandardError([] { Say("inside"); });
    Say("after");
    EXPECT_EQ(captured, "inside");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after");

    testing::internal::CaptureStderr();
    EXPECT_THROW(nreCaptureStandardError([] { throw std::runtime_error("thrown"); }), std::runtime_error);
    Say("after a throw");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after a throw");
}

// However the process ends in the middle of a capture (on the capturing thread, on another one,
// from a signal handler), the reason reaches the real standard error, after what the call wrote.
TEST(StandardErrorCapture, AnEndInTheMiddleOfACaptureSaysWhyOnTheRealStandardError)
{
    struct Case {
        const char* label;
        void (*end)();
        const char* reason;
        int exitCode;
    };
    const Case cases[] = {
        {"on the capturing thread",
         [] {
             nreRestoreStandardError();
             Say("ended here\n");
             ::_exit(2);
         },
         "ended here\n", 2},
        {"on another thread",
         [] {
             std::thread([] {
                 nreRestoreStandardError();
                 Say("ended elsewhere\n");
                 ::_exit(2);
             }).join();
         },
         "ended elsewhere\n", 2},
        {"in a signal handler",
         [] {
             ::signal(SIGTERM, &OnTermination);
             ::raise(SIGTERM);
         },
         "ended by a signal\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SEnded ended = EndInsideACapture(c.end);
        EXPECT_EQ(ended.exitCode, c.exitCode);
        EXPECT_EQ(ended.standardError, std::string("written before the end\n") + c.reason);
    }
}

// Outside a capture there is nothing to put back.
TEST(StandardErrorCapture, RestoringWithoutACaptureLeavesStandardErrorAlone)
{
    testing::internal::CaptureStderr();
    nreRestoreStandardError();
    Say("still here");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "still here");
}

} // namespace
