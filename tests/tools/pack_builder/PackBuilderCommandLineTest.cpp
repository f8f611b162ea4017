// The pack builder started from a shell as a game maker starts it: asked for help it answers on
// standard output and succeeds, as the game program does; a command line it does not take gets
// the usage on standard error and exit code 2. Runs stopped part-way, and rebuilds over what is at
// the output path, leave the pack and its folder as a game maker expects.
#include "core/nrePackKey.h"
#include "support/CommandLine.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <boost/filesystem/operations.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <minizip/unzip.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace ZAV {
namespace {

namespace fs = boost::filesystem;

using testing::HasSubstr;
using testing::IsEmpty;

// Far longer than any run here takes, even under the sanitizers on a loaded machine: only a run
// that hangs meets it.
constexpr auto kRunPatience = std::chrono::milliseconds(60000);

Test::SCommandRun RunPackBuilder(const std::string& arguments)
{
    return ZAV::Test::RunCommandLine(ZAV::Test::ShellQuoted(ZAV_TEST_PACK_BUILDER) + " " + arguments);
}

// How a run started by CPackBuilderRun ended.
struct SRunEnd {
    int status = 0;
    std::string errorOutput;
    std::uint64_t bytesRead = 0; // everything the process read, files and pipes alike
};

// The pack builder started with no shell in between, the signals that stop it at their default
// action as a terminal gives them, its output captured; with a pause file it stops once the first
// entry is in its temporary pack, makes the file and waits while it exists.
class CPackBuilderRun {
public:
    CPackBuilderRun(std::vector<std::string> arguments, const std::string& pauseFile = "")
    {
        std::vector<std::string> words = {ZAV_TEST_PACK_BUILDER};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable)
            environment.emplace_back(*variable);
        if (!pauseFile.empty())
            environment.push_back("ZAV_TEST_PACK_BUILDER_PAUSE=entry:" + pauseFile);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (output_ / "err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t stops;
        sigemptyset(&stops);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&stops, signal);
        posix_spawnattr_setsigdefault(&attributes, &stops);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        const std::vector<char*> argv = ZAV::Test::ArgumentPointers(words);
        const std::vector<char*> envp = ZAV::Test::ArgumentPointers(environment);
        if (posix_spawn(&process_, argv[0], &files, &attributes, argv.data(), envp.data()) != 0)
            process_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&files);
    }
    ~CPackBuilderRun()
    {
        if (process_ > 0 && !ended_) {
            ::kill(process_, SIGKILL);
            ::waitpid(process_, nullptr, 0);
        }
    }
    CPackBuilderRun(const CPackBuilderRun&) = delete;
    CPackBuilderRun& operator=(const CPackBuilderRun&) = delete;

    pid_t Process() const { return process_; }
    void Stop(int signal) const { ::kill(process_, signal); }

    // Waits for the end (killing a run that hangs), and reads what the process read before it is
    // gone: its accounts stay until it is waited for.
    SRunEnd End()
    {
        SRunEnd end;
        siginfo_t info{};
        const bool ended = ZAV::Test::WaitUntil(
            [&] {
                info.si_pid = 0;
                return ::waitid(P_PID, static_cast<id_t>(process_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                       info.si_pid == process_;
            },
            kRunPatience);
        if (!ended) {
            ADD_FAILURE() << "the pack builder did not end";
            ::kill(process_, SIGKILL);
        }
        std::ifstream accounts("/proc/" + std::to_string(process_) + "/io");
        for (std::string word; accounts >> word;) {
            if (word == "rchar:")
                accounts >> end.bytesRead;
        }
        ::waitpid(process_, &end.status, 0);
        ended_ = true;
        std::ifstream errors((output_ / "err.txt").string());
        std::stringstream text;
        text << errors.rdbuf();
        end.errorOutput = text.str();
        return end;
    }

private:
    ZAV::Test::CTempFolder output_;
    pid_t process_ = -1;
    bool ended_ = false;
};

bool EndedWithCode(const SRunEnd& end, int code)
{
    return WIFEXITED(end.status) && WEXITSTATUS(end.status) == code;
}

// The pack's entry names, sorted; one word saying so when it is no ZIP archive.
std::vector<std::string> EntryNames(const fs::path& pack)
{
    const unzFile zip = unzOpen64(pack.c_str());
    if (zip == nullptr)
        return {"(no ZIP archive)"};
    std::vector<std::string> names;
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
        char name[256] = {};
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
        names.emplace_back(name);
    }
    unzClose(zip);
    std::sort(names.begin(), names.end());
    return names;
}

// The entry names a pack of these content files has.
std::vector<std::string> KeysOf(const std::vector<std::string>& files)
{
    std::vector<std::string> keys;
    for (const std::string& file : files)
        keys.push_back(NRE_MakePackKey(file));
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> NamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Waits until the paused run has made its pause file; false when it never does.
bool Paused(const fs::path& pauseFile)
{
    return ZAV::Test::WaitUntil([&] { return fs::exists(pauseFile); }, kRunPatience);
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
// The bytes the run read show that the file was not read first and refused after.
constexpr std::uint64_t kMostReadBeforeTheRefusal = std::uint64_t{64} << 20;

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
        CPackBuilderRun run({(folder / "content").string(), (folder / "out/game.pak").string()});
        const SRunEnd end = run.End();
        EXPECT_TRUE(EndedWithCode(end, 1));
        EXPECT_EQ(end.errorOutput, "big.bin - 4294967296 bytes, and a pack holds files of less than 4 GiB\n");
        // What the program itself reads at its start, far below the file's 4 GiB.
        EXPECT_LT(end.bytesRead, kMostReadBeforeTheRefusal);
        std::vector<std::string> left;
        for (const auto& entry : boost::filesystem::directory_iterator(folder / "out"))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, earlierPack ? std::vector<std::string>{"game.pak"} : std::vector<std::string>{});
        if (earlierPack) {
            EXPECT_EQ(folder.Read("out/game.pak"), "the earlier pack");
        }
    }
}

// A run stopped while it writes, its pack inside its own content folder over an earlier pack:
// Ctrl-C, SIGTERM and a closed terminal end it by the signal, with its temporary pack removed;
// SIGKILL leaves it, and the next run removes it. Either way the earlier pack stays as it was
// until the next run replaces it, and that run packs the content files alone.
TEST(PackBuilderCommandLine, AStoppedRunsTemporaryPackIsRemovedAndNeverPacked)
{
    struct Case {
        const char* name;
        int signal;
        bool removedByTheStoppedRun;
    };
    const Case cases[] = {
        {"Ctrl-C", SIGINT, true},
        {"SIGTERM", SIGTERM, true},
        {"a closed terminal", SIGHUP, true},
        {"SIGKILL", SIGKILL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZAV::Test::CTempFolder folder;
        folder.Write("content/a.txt", "first file");
        folder.Write("content/b.txt", "second file");
        folder.Write("content/game.pak", "the earlier pack");
        const fs::path pack = folder / "content/game.pak";
        const fs::path pause = folder / "pause";
        CPackBuilderRun stopped({(folder / "content").string(), pack.string()}, pause.string());
        ASSERT_TRUE(Paused(pause));
        const fs::path temporary = pack.string() + ".tmp." + std::to_string(stopped.Process());
        EXPECT_TRUE(fs::exists(temporary));
        stopped.Stop(c.signal);
        const SRunEnd end = stopped.End();
        EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == c.signal) << end.status;
        EXPECT_EQ(fs::exists(temporary), !c.removedByTheStoppedRun);
        EXPECT_EQ(folder.Read("content/game.pak"), "the earlier pack");

        CPackBuilderRun next({(folder / "content").string(), pack.string()});
        EXPECT_TRUE(EndedWithCode(next.End(), 0));
        EXPECT_EQ(NamesIn(folder / "content"), (std::vector<std::string>{"a.txt", "b.txt", "game.pak"}));
        EXPECT_EQ(EntryNames(pack), KeysOf({"a.txt", "b.txt"}));
    }
}

// Whether a temporary pack's run has ended is told by the lock its run holds on it while it
// writes, not by the process id in its name, which may name a process that is not the run (a
// later one given the same id, one of another PID namespace): a leftover with a free lock goes
// whatever process its id names, and a live run's stays. None of them is packed; a file that
// only looks like one (no pack of this name, or no process id) is content.
TEST(PackBuilderCommandLine, ALaterRunRemovesLeftoversWhoseLockIsFreeAndKeepsALiveRuns)
{
    struct Case {
        const char* name;
        pid_t leftoversProcess;
    };
    const Case cases[] = {
        {"named for a process that lives all along (pid 1)", 1},
        {"named for the process that runs the test", ::getpid()},
        {"named for no process", 4194304},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZAV::Test::CTempFolder folder;
        folder.Write("content/a.txt", "first file");
        folder.Write("content/notes.tmp.12", "a file of the game's");
        folder.Write("content/game.pak.tmp", "another file of the game's");
        const fs::path pack = folder / "content/game.pak";
        const std::string leftover = "game.pak.tmp." + std::to_string(c.leftoversProcess);
        folder.Write("content/" + leftover, "what a killed run left");
        const fs::path pause = folder / "pause";
        CPackBuilderRun live({(folder / "content").string(), pack.string()}, pause.string());
        ASSERT_TRUE(Paused(pause));
        const std::string livesTemporary = "game.pak.tmp." + std::to_string(live.Process());

        CPackBuilderRun later({(folder / "content").string(), pack.string()});
        EXPECT_TRUE(EndedWithCode(later.End(), 0));
        const std::vector<std::string> content = {"a.txt", "game.pak.tmp", "notes.tmp.12"};
        EXPECT_EQ(EntryNames(pack), KeysOf(content));
        std::vector<std::string> left = {"a.txt", "game.pak", "game.pak.tmp", livesTemporary, "notes.tmp.12"};
        std::sort(left.begin(), left.end());
        EXPECT_EQ(NamesIn(folder / "content"), left);

        fs::remove(pause);
        EXPECT_TRUE(EndedWithCode(live.End(), 0));
        EXPECT_EQ(EntryNames(pack), KeysOf(content));
        EXPECT_FALSE(fs::exists(folder / "content" / livesTemporary));
    }
}

// A rebuild replaces the file at the output path whole, as the game maker left it apart from its
// bytes: its mode (and its owner, where the run may give it), and a link there stays a link whose
// target is the new pack, written beside the target. Nothing else is left in either folder.
TEST(PackBuilderCommandLine, ARebuildKeepsTheEarlierPacksModeAndOwnerAndALinkAtTheOutput)
{
    enum class EOutput { kPack, kLink, kRelativeLink, kLinkToNothingYet };
    struct Case {
        const char* name;
        EOutput output;
        mode_t mode;
    };
    const Case cases[] = {
        {"a pack of mode 0640", EOutput::kPack, 0640},
        {"a pack of mode 0604", EOutput::kPack, 0604},
        {"a link to a pack in another folder", EOutput::kLink, 0640},
        {"a relative link", EOutput::kRelativeLink, 0600},
        {"a link to no file yet", EOutput::kLinkToNothingYet, 0},
    };
    // Only the superuser can give a file another user's owner: elsewhere the owner is the run's own.
    const bool otherOwner = ::geteuid() == 0;
    constexpr uid_t kOwner = 4321;
    constexpr gid_t kGroup = 4322;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZAV::Test::CTempFolder folder;
        folder.Write("content/a.txt", "first file");
        folder.Write("content/b.txt", "second file");
        fs::create_directories(folder / "out");
        const fs::path output = folder / "out/game.pak";
        const fs::path target = c.output == EOutput::kPack ? output : folder / "packs/real.pak";
        fs::create_directories(target.parent_path());
        if (c.output != EOutput::kLinkToNothingYet) {
            folder.Write(fs::relative(target, folder.Path()).string(), "the earlier pack");
            fs::permissions(target, static_cast<fs::perms>(c.mode));
            if (otherOwner) {
                ASSERT_EQ(::chown(target.c_str(), kOwner, kGroup), 0);
            }
        }
        const fs::path linkText = c.output == EOutput::kRelativeLink ? fs::path("../packs/real.pak") : target;
        if (c.output != EOutput::kPack)
            fs::create_symlink(linkText, output);

        CPackBuilderRun run({(folder / "content").string(), output.string()});
        EXPECT_TRUE(EndedWithCode(run.End(), 0));
        EXPECT_EQ(EntryNames(target), KeysOf({"a.txt", "b.txt"}));
        struct stat info {};
        ASSERT_EQ(::lstat(target.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        if (c.output != EOutput::kLinkToNothingYet) {
            EXPECT_EQ(info.st_mode & 07777, c.mode);
            if (otherOwner) {
                EXPECT_EQ(info.st_uid, kOwner);
                EXPECT_EQ(info.st_gid, kGroup);
            }
        }
        if (c.output != EOutput::kPack) {
            ASSERT_TRUE(fs::is_symlink(output));
            EXPECT_EQ(fs::read_symlink(output), linkText);
            EXPECT_EQ(NamesIn(target.parent_path()), std::vector<std::string>{"real.pak"});
        }
        EXPECT_EQ(NamesIn(folder / "out"), std::vector<std::string>{"game.pak"});
    }
}

} // namespace
} // namespace ZAV
