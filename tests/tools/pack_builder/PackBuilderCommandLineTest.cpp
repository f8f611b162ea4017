// The pack builder started from a shell as a game maker starts it: asked for help it answers on
// standard output and succeeds, as the game program does; a command line it does not take gets
// the usage on standard error and exit code 2.
#include "support/CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace ZAV {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

Test::SCommandRun RunPackBuilder(const std::string& arguments)
{
    return Test::RunCommandLine(Test::ShellQuoted(ZAV_TEST_PACK_BUILDER) + " " + arguments);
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
        const ZAV::Test::SCommandRun run = RunPackBuilder(c.arguments);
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
