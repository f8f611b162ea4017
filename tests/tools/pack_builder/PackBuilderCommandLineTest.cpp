// The pack builder started from a shell as a game maker starts it: asked for help it answers on
// standard output and succeeds, as the game program does; a command line it does not take gets
// the usage on standard error and exit code 2.
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include <string>

namespace ZAV {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

struct SRun {
    int exitCode = -1;
    std::string output;
    std::string errorOutput;
};

SRun RunPackBuilder(const std::string& arguments)
{
    Test::CTempFolder folder;
    const std::string command = std::string("'") + ZAV_TEST_PACK_BUILDER + "' " + arguments + " >'" +
                                (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    SRun run;
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.output = folder.Read("out.txt");
    run.errorOutput = folder.Read("err.txt");
    return run;
}

TEST(PackBuilderCommandLine, HelpGoesToStandardOutputWithSuccessAndAMistakeToStandardErrorWithTwo)
{
    struct Case {
        const char* arguments;
        int exitCode;
        bool usageOnOutput;
    };
    const Case cases[] = {
        {"--help", 0, true},
        {"-h", 0, true},
        {"", 2, false},
        {"--helpful", 2, false},
        {"content out.pak --help", 2, false},
    };
    for (const Case& c : cases) {
        const SRun run = RunPackBuilder(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        const std::string& usage = c.usageOnOutput ? run.output : run.errorOutput;
        const std::string& other = c.usageOnOutput ? run.errorOutput : run.output;
        EXPECT_THAT(usage, HasSubstr("usage: pack_builder <content folder> <output.pak>")) << c.arguments;
        EXPECT_THAT(usage, HasSubstr("--prefix")) << c.arguments;
        EXPECT_THAT(other, IsEmpty()) << c.arguments;
    }
}

} // namespace
} // namespace ZAV
