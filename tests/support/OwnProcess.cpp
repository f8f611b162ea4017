/*
 * Reruns the current Google Test case alone in a fresh copy of the test program and reports how it
 * ended. The child starts from /proc/self/exe, filtered to that one case. Its environment is the
 * program's starting one, minus the settings for sharding, repeating, shuffling, filtering and
 * report output, plus a marker variable naming the case. In the child, the marker makes the call
 * answer `here`, so the body runs there. The parent reads the combined output through a pipe and
 * classifies the run.
 */
#include "support/OwnProcess.h"

#include "support/CommandLine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace ZAV::Test {

namespace {

// Names the case a process was started for; set only in that process.
constexpr const char* kOwnProcessVariable = "ZAV_TEST_OWN_PROCESS";
// Google Test's settings that would make the new process run another set of cases than the one,
// or write over this process's report.
constexpr std::string_view kLeftOutSettings[] = {
    "GTEST_TOTAL_SHARDS=", "GTEST_SHARD_INDEX=",       "GTEST_FILTER=", "GTEST_REPEAT=",
    "GTEST_OUTPUT=",       "GTEST_SHARD_STATUS_FILE=", "GTEST_SHUFFLE="};
constexpr std::string_view kPassedLine = "[  PASSED  ] 1 test.";
constexpr std::string_view kSkippedLine = "[  SKIPPED ] 1 test";
constexpr std::string_view kSkipReason = "Skipped\n";

std::string CurrentCaseName()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

// The environment the program was started with, before any case changed it.
std::vector<std::string> ProgramStartEnvironment()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    return environment;
}

// Captured during static initialisation, before any case runs, so variables that earlier cases set
// never reach a child.
const std::vector<std::string> programStartEnvironment = ProgramStartEnvironment();

std::vector<std::string> OwnProcessEnvironment(const std::string& name)
{
    std::vector<std::string> environment;
    for (const std::string& setting : programStartEnvironment) {
        // A marker already present at start is dropped; this case's name is appended at the end
        // instead.
        bool leftOut = setting.starts_with(std::string(kOwnProcessVariable) + "=");
        for (const std::string_view prefix : kLeftOutSettings)
            leftOut = leftOut || setting.starts_with(prefix);
        if (!leftOut)
            environment.push_back(setting);
    }
    environment.push_back(std::string(kOwnProcessVariable) + "=" + name);
    return environment;
}

// The reason the case gave for its skip: the lines after Google Test's "Skipped".
std::string OwnProcessSkipReason(const std::string& output)
{
    // Without "Skipped\n", the whole output is returned. Otherwise the reason runs from just after
    // it up to the next line starting with "[", or to the end if none follows.
    const std::size_t skipped = output.find(kSkipReason);
    if (skipped == std::string::npos)
        return output;
    const std::size_t from = skipped + kSkipReason.size();
    return output.substr(from, output.find("\n[", from) - from);
}

} // namespace

SOwnProcessRun RunCaseInOwnProcess()
{
    SOwnProcessRun run;
    const std::string name = CurrentCaseName();
    // Never more than one process down: a case started for itself runs its body.
    if (std::getenv(kOwnProcessVariable) != nullptr) {
        run.here = true;
        return run;
    }
    int output[2];
    // With O_CLOEXEC, neither pipe end reaches the child except as the stdout and stderr that the
    // dup2 actions install.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        run.output = std::string("no pipe: ") + std::strerror(errno);
        return run;
    }
    std::vector<std::string> arguments = {"/proc/self/exe", "--gtest_filter=" + name, "--gtest_repeat=1"};
    std::vector<std::string> environment = OwnProcessEnvironment(name);
    std::vector<char*> argv = ArgumentPointers(arguments);
    std::vector<char*> envp = ArgumentPointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        run.output = std::string("the case's own process did not start: ") + std::strerror(spawned);
        return run;
    }
    char chunk[4096];
    for (;;) {
        // Reads are retried on EINTR; any other error ends the loop, keeping what was read so far.
        const ssize_t length = ::read(output[0], chunk, sizeof chunk);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        run.output.append(chunk, static_cast<std::size_t>(length));
    }
    ::close(output[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
        ;
    // A run is skipped or passed only with exit status 0 and the matching summary line. Skipped is
    // checked first and rules out passed.
    const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.skipped = ended && run.output.find(kSkippedLine) != std::string::npos;
    run.passed = ended && !run.skipped && run.output.find(kPassedLine) != std::string::npos;
    if (run.skipped)
        run.output = OwnProcessSkipReason(run.output);
    else if (!WIFEXITED(status))
        run.output += "\n(ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return run;
}

} // namespace ZAV::Test
