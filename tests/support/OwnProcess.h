#pragma once

#include <string>

namespace ZAV::Test {

// How the running case went when it ran again alone, in a new process of this test program.
struct SOwnProcessRun {
    // This is that process: the case goes on with its body.
    bool here = false;
    bool passed = false;
    // What the case gave as its reason to skip (a capability the machine lacks), when it did.
    bool skipped = false;
    // What the process wrote, for the failure's message or the skip's reason.
    std::string output;
};

// For a case that needs the process as a program starts it: SDL's video down, no handler a case
// before it left, the environment as it came. Run in the test program's own process (with its
// other cases, in any order a shard gives), it runs the case again in a new process of this
// program, started afresh with that case alone, and answers how it went; in that new process it
// answers `here`. A fork would copy the state the case must not see (SDL's video, the X
// connection it shares with this process).
SOwnProcessRun RunCaseInOwnProcess();

} // namespace ZAV::Test

// The first line of such a case: the case's own process runs the rest of it, and its outcome is
// the case's outcome here.
#define ZAV_RUN_IN_OWN_PROCESS() \
    do { \
        const ::ZAV::Test::SOwnProcessRun zavOwnRun = ::ZAV::Test::RunCaseInOwnProcess(); \
        if (!zavOwnRun.here) { \
            if (zavOwnRun.skipped) \
                GTEST_SKIP() << zavOwnRun.output; \
            ASSERT_TRUE(zavOwnRun.passed) << "in the case's own process:\n" << zavOwnRun.output; \
            return; \
        } \
    } while (false)
