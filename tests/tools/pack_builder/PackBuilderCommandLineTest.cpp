// The pack builder started from a shell as a game maker starts it: asked for help it answers on
// standard output and succeeds, as the game program does; a command line it does not take gets
// the usage on standard error and exit code 2.
#include "support/CommandLine.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

// A file of 4 GiB or more is refused from its size before a byte of it is read (the content folder's
// file here is sparse: reading it would take 4 GiB of memory), with the limit named; the failed run
// leaves no pack at the output path, or the earlier pack there as it was, and nothing beside it.
TEST(PackBuilderCommandLine, AFileOf4GiBIsRefusedFromItsSizeAndNoPackIsLeft)
{
    constexpr uint64_t k4GiB = uint64_t{1} << 32;
    for (const bool earlierPack : {false, true}) {
        SCOPED_TRACE(earlierPack ? "over an earlier pack" : "no pack before");
        ZAV::Test::CTempFolder folder;
        folder.Write("content/small.txt", "small");
        const boost::filesystem::path big = folder.Write("content/big.bin", "");
        boost::filesystem::resize_file(big, k4GiB);
        if (earlierPack) {
            folder.Write("out/game.pak", "the earlier pack");
        } else {
            boost::filesystem::create_directories(folder / "out");
        }
        const ZAV::Test::SCommandRun run =
            RunPackBuilder(ZAV::Test::ShellQuoted((folder / "content").string()) + " " +
                           ZAV::Test::ShellQuoted((folder / "out/game.pak").string()));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errorOutput, "big.bin - 4294967296 bytes, and a pack holds files of less than 4 GiB\n");
        std::vector<std::string> left;
        for (const auto& entry : boost::filesystem::directory_iterator(folder / "out"))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, earlierPack ? std::vector<std::string>{"game.pak"} : std::vector<std::string>{});
        if (earlierPack) {
            EXPECT_EQ(folder.Read("out/game.pak"), "the earlier pack");
        }
    }
}

} // namespace
} // namespace ZAV
