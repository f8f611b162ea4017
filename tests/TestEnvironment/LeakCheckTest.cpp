// The leak check of the test programs judges a system library's leak by the library's name on
// every machine: a library that a test program loads and closes stays mapped until the check,
// so the frame it left names it and the suppression file's entry for it holds, while a leak of
// the project's own code is still reported. A library's leak may come on one processor only
// (the graphics driver's), so the proof uses a library of the tests' own that always leaks.
#include "support/CommandLine.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define ZAV_TEST_HAS_LEAK_CHECK 1
#endif

namespace ZAV {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr const char* kLeakReport = "ERROR: LeakSanitizer: detected memory leaks";

using Test::RunCommandLine;
using Test::SCommandRun;
using Test::ShellQuoted;

// The options the suite runs under, leak check on, with the given suppression file.
std::string SanitizerOptions(const std::string& suppressions)
{
    const char* address = std::getenv("ASAN_OPTIONS");
    const char* leak = std::getenv("LSAN_OPTIONS");
    return "ASAN_OPTIONS=" + ShellQuoted(std::string(address != nullptr ? address : "") + ":detect_leaks=1") +
           " LSAN_OPTIONS=" +
           ShellQuoted(std::string(leak != nullptr ? leak : "") + ":suppressions=" + suppressions);
}

SCommandRun RunLeakingProgram(const std::string& arguments, const std::string& suppressions)
{
    return RunCommandLine(SanitizerOptions(suppressions) + " " + ShellQuoted(ZAV_TEST_LEAK_AFTER_UNLOAD) + " " +
                          arguments);
}

TEST(LeakCheck, ASuppressedLibraryClosedBeforeTheCheckPassesAndTheProgramsOwnLeakFails)
{
#ifndef ZAV_TEST_HAS_LEAK_CHECK
    GTEST_SKIP() << "this build has no LeakSanitizer (the sanitizer build, ZAV_SANITIZE=ON, has it)";
#endif
    const ZAV::Test::CTempFolder folder;
    const std::string suiteSuppressions = std::string(ZAV_TEST_SOURCE_DIR) + "/tests/lsan.supp";
    const std::string noSuppressions = folder.Write("none.supp", "").string();
    const std::string library = ShellQuoted(ZAV_TEST_LEAKING_LIBRARY);
    struct Case {
        const char* what;
        std::string arguments;
        const std::string& suppressions;
        const char* mapped; // what the program says of the library once closed, "" when none
        bool reported;
        const char* reportNames; // the frame the report shows, where it is reported
    };
    const Case cases[] = {
        {"the library's leak, suppressed by its name", "library " + library, suiteSuppressions, "mapped", false,
         ""},
        {"the library's leak without the suppression", "library " + library, noSuppressions, "mapped", true,
         "libzav_test_leaking_library.so+"},
        // What the check meets where a library is unmapped before it: a frame in no module.
        {"the library's leak, the library unmapped before the check", "unloaded " + library, suiteSuppressions,
         "unmapped", true, "<unknown module>"},
        {"the program's own leak", "own", suiteSuppressions, "", true, "LoseABlockOfTheProgramsOwn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SCommandRun run = RunLeakingProgram(c.arguments, c.suppressions);
        EXPECT_EQ(run.output, c.mapped[0] != '\0' ? std::string(c.mapped) + "\n" : "");
        if (c.reported) {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_THAT(run.errorOutput, HasSubstr(kLeakReport));
            EXPECT_THAT(run.errorOutput, HasSubstr(c.reportNames));
        } else {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_THAT(run.errorOutput, Not(HasSubstr(kLeakReport)));
        }
    }
}

// A library closes the libraries it opened itself (the window's GL library its driver): its call
// finds the first dlclose of the process's global scope, which is the test program's own.
TEST(LeakCheck, ALibrarysCloseReachesTheTestProgramsDlclose)
{
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "dlclose"), reinterpret_cast<void*>(&::dlclose));
}

} // namespace
} // namespace ZAV
