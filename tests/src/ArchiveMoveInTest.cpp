// Two unpackings of one archive into one folder at the same moment (two copies of a game, each
// with its own storage folder, exporting into the documents folder): each is a forked child that
// stops at the steps of its move-in the test names, so they meet in the order the test gives.
#include "src/ArchiveHelpers.h"

#include "src/ZAVException.h"
#include "support/TempFolder.h"
#include "support/ZipFixtures.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using ZAV::EUnpackStep;
using ZAV::Test::CTempFolder;
using ::testing::HasSubstr;
namespace fs = boost::filesystem;

constexpr int kSetSize = 6;
constexpr char kWaiting = 'w';
constexpr char kPaused = 'p';
constexpr char kEnded = 'e';
constexpr char kNoAnswer = '?';
// Only a guard against a test that would otherwise hang: every step is awaited, never timed.
constexpr int kLongestWaitMs = 60'000;

std::string NameOf(int index)
{
    return "set/file-" + std::to_string(index) + ".txt";
}

std::string BytesOf(int index)
{
    return "the bytes of entry " + std::to_string(index);
}

fs::path MakeSetArchive(const fs::path& path)
{
    std::vector<ZAV::Test::SZipEntry> entries;
    for (int index = 0; index < kSetSize; ++index)
        entries.push_back({NameOf(index), BytesOf(index)});
    return ZAV::Test::MakeZip(path, entries);
}

void WriteByte(int fd, char byte)
{
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

// The forked child's side: the pipes its step call talks through, and after how many files
// placed it stops until the test lets it go on.
int toTest = -1;
int fromTest = -1;
int pauseAfterPlaced = 0;
int placedSoFar = 0;

void StopAtSteps(EUnpackStep step, const boost::filesystem::path&)
{
    if (step == EUnpackStep::kWaitingForAnotherUnpacking) {
        WriteByte(toTest, kWaiting);
        return;
    }
    if (++placedSoFar == pauseAfterPlaced) {
        WriteByte(toTest, kPaused);
        char go = 0;
        while (::read(fromTest, &go, 1) < 0 && errno == EINTR) {
        }
    }
}

// One unpacking in a forked child: it reports the steps it reaches, stops after the given number
// of files placed (0: never), and at the end reports "true" or the message it threw.
class CUnpacking {
public:
    CUnpacking(const fs::path& archive, const fs::path& folder, int pauseAfter)
    {
        int up[2];
        int down[2];
        if (::pipe2(up, O_CLOEXEC) != 0 || ::pipe2(down, O_CLOEXEC) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            toTest = up[1];
            fromTest = down[0];
            pauseAfterPlaced = pauseAfter;
            ZAV::SetUnpackStepCall(&StopAtSteps);
            std::string answer = "true";
            try {
                ZAV::ExtractArchive(archive, folder, false);
            } catch (const ZAV::ZAVException& error) {
                answer = error.what();
            }
            WriteByte(toTest, kEnded);
            for (const char byte : answer)
                WriteByte(toTest, byte);
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        fromChild_ = up[0];
        toChild_ = down[1];
    }
    ~CUnpacking()
    {
        if (toChild_ >= 0)
            ::close(toChild_);
        if (child_ > 0) {
            int status = 0;
            ::waitpid(child_, &status, 0);
        }
        if (fromChild_ >= 0)
            ::close(fromChild_);
    }
    CUnpacking(const CUnpacking&) = delete;
    CUnpacking& operator=(const CUnpacking&) = delete;

    // The next step the child reports.
    char NextStep()
    {
        pollfd ready{fromChild_, POLLIN, 0};
        char step = kNoAnswer;
        if (ended_ || fromChild_ < 0 || ::poll(&ready, 1, kLongestWaitMs) != 1 ||
            ::read(fromChild_, &step, 1) != 1)
            return kNoAnswer;
        ended_ = step == kEnded;
        return step;
    }
    void GoOn() const { WriteByte(toChild_, 'g'); }
    // Its answer, once it has ended.
    std::string Finish()
    {
        while (!ended_) {
            if (NextStep() == kNoAnswer)
                return "(no end reported)";
        }
        std::string answer;
        char chunk[256];
        for (ssize_t read = 0; (read = ::read(fromChild_, chunk, sizeof chunk)) > 0;)
            answer.append(chunk, static_cast<std::size_t>(read));
        return answer;
    }

private:
    pid_t child_ = -1;
    int fromChild_ = -1;
    int toChild_ = -1;
    bool ended_ = false;
};

std::optional<std::string> ReadIfThere(const fs::path& path)
{
    boost::system::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return std::nullopt;
    fs::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file below the folder, relative to it, sorted.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it)
        if (!fs::is_directory(it->path()))
            files.push_back(it->path().lexically_relative(folder).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// An unpacking answers true only when every name of the set holds the entry's bytes as it
// answers; one that fails takes back only what it placed and what nothing else has since put at
// the name; a second unpacking never counts the files of one still giving its files names.
TEST(ArchiveMoveIn, UnpackingsThatMeetAnswerTrueOnlyOverTheWholeSet)
{
    struct SCase {
        const char* what;
        int pauseAfter;     // the first unpacking stops after that many files placed
        bool second;        // a second unpacking of the archive starts while the first is stopped
        int playersFile;    // -1, or an entry whose name gets a file of the player's meanwhile
        int replacedPlaced; // -1, or a file the first placed that another program replaces meanwhile
        int removedPlaced;  // -1, or a file the first placed that another program removes meanwhile
        const char* firstAnswer;
        const char* secondAnswer;
        std::vector<int> playersFiles; // the names holding the player's file at the end
        bool setThere;                 // the whole set is there at the end
    };
    const SCase cases[] = {
        {"TheSecondWaitsAndFindsTheSetWhole", 2, true, -1, -1, -1, "true", "true", {}, true},
        {"TheFirstIsStoppedAndTheSecondFindsWhatStoppedIt",
         2,
         true,
         4,
         -1,
         -1,
         "file-4.txt - a file of this name is already there; it is kept.",
         "file-4.txt - a file of this name is already there; it is kept.",
         {4},
         false},
        {"AnUndoKeepsWhatAnotherProgramPutInPlace",
         2,
         false,
         4,
         1,
         -1,
         "file-4.txt - a file of this name is already there; it is kept.",
         nullptr,
         {1, 4},
         false},
        {"AFileTakenAwayDuringTheMoveInFailsIt",
         kSetSize,
         false,
         -1,
         -1,
         3,
         "file-3.txt - changed by another program while the archive's files were given their names; none of "
         "them is kept.",
         nullptr,
         {},
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder scratch;
        const fs::path archive = MakeSetArchive(scratch / "set.zip");
        const fs::path documents = scratch / "Documents";
        fs::create_directories(documents);

        CUnpacking first(archive, documents, c.pauseAfter);
        ASSERT_EQ(first.NextStep(), kPaused);
        std::optional<CUnpacking> second;
        if (c.second) {
            second.emplace(archive, documents, 0);
            EXPECT_EQ(second->NextStep(), kWaiting);
        }
        if (c.playersFile >= 0)
            scratch.Write("Documents/" + NameOf(c.playersFile), "the player's");
        if (c.replacedPlaced >= 0) {
            scratch.Write("players.tmp", "the player's");
            fs::rename(scratch / "players.tmp", documents / NameOf(c.replacedPlaced));
        }
        if (c.removedPlaced >= 0)
            fs::remove(documents / NameOf(c.removedPlaced));
        first.GoOn();

        EXPECT_THAT(first.Finish(), HasSubstr(c.firstAnswer));
        if (second) {
            EXPECT_THAT(second->Finish(), HasSubstr(c.secondAnswer));
        }
        std::vector<std::string> expected;
        for (int index = 0; index < kSetSize; ++index) {
            const fs::path name = documents / NameOf(index);
            const bool players =
                std::find(c.playersFiles.begin(), c.playersFiles.end(), index) != c.playersFiles.end();
            if (players) {
                EXPECT_EQ(ReadIfThere(name).value_or("(nothing)"), "the player's") << name;
            } else if (c.setThere) {
                EXPECT_EQ(ReadIfThere(name).value_or("(nothing)"), BytesOf(index)) << name;
            }
            if (players || c.setThere)
                expected.push_back(NameOf(index));
        }
        EXPECT_EQ(FilesBelow(documents), expected);
    }
}

} // namespace
