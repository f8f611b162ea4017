/*
 * Tests CLog, the engine's log: which tagged lines each level writes, time stamps, escaping of
 * control bytes, the record marker each opening writes and the lines each closing adds. Further
 * tests cover how opening cuts an old file to its last fourteen records and to a bounded tail,
 * reading and writing it in pieces, and that lines from several threads stay whole. Located
 * reports must carry their module and line, call the error hook and count repeats of one cause
 * until the log closes. Helpers split a file into lines and strip stamps so lines compare as plain
 * text.
 */
#include "Helpers/Log.h"

#include "Helpers/LogTrim.h"
#include "src/FileSystem.h"
#include "src/ZAVException.h"
#include "support/TempFolder.h"
#include "tools/common/ProcessInputOutput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using namespace ZAV;
using ZAV::Test::CTempFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// A time stamp at the start of a line, ten characters including the colon and space; Texts matches
// it against a line's first ten characters.
constexpr const char* kStamp = "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]: ";
// The line of slashes that ends every closed record.
const std::string kSlashes(74, '/');

// Splits on line feeds: a final line feed adds no empty line, while an empty line before it does,
// as in the closing test.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The text after the time stamp, or the whole line when it has none.
std::vector<std::string> Texts(const std::string& text)
{
    static const std::regex stamp(kStamp);
    std::vector<std::string> texts;
    for (const std::string& line : Lines(text)) {
        // Only lines whose first ten characters match are stripped, so the unstamped record marker
        // and lines shorter than ten stay whole.
        const bool stamped = std::regex_match(line.substr(0, 10), stamp);
        texts.push_back(stamped ? line.substr(10) : line);
    }
    return texts;
}

// count records, each a marker line followed by one stamped Info line that names its run number,
// as an old log would hold them.
std::string Records(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::string(CLog::kRecordMarker) + "\n12:00:00: Info:    run " + std::to_string(i) + "\n";
    }
    return text;
}

// Counts marker occurrences anywhere in the text, including inside a message.
int CountMarkers(const std::string& text)
{
    int count = 0;
    for (std::size_t at = text.find(CLog::kRecordMarker); at != std::string::npos;
         at = text.find(CLog::kRecordMarker, at + 1)) {
        ++count;
    }
    return count;
}

// Levels below 1 write no tagged line, each level up adds one tag in the order error, warning,
// info, debug, and kInitialLevel writes all four. The untagged WriteLine is written at every
// level, and the marker always comes first.
TEST(Log, LevelDecidesWhichTaggedLinesAreWritten)
{
    struct Case {
        int level;
        std::vector<std::string> written;
    };
    const std::vector<Case> cases = {
        {-1, {}},
        {0, {}},
        {1, {"Error:   e"}},
        {2, {"Error:   e", "Warning: w"}},
        {3, {"Error:   e", "Warning: w", "Info:    i"}},
        {4, {"Error:   e", "Warning: w", "Info:    i", "Debug:   d"}},
        {CLog::kInitialLevel, {"Error:   e", "Warning: w", "Info:    i", "Debug:   d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CTempFolder folder;
        CLog log;
        // level_ is a public member, set here before Open.
        log.level_ = c.level;
        log.Open(folder / "Log.log");
        log.Error("e");
        log.Warning("w");
        log.Info("i");
        log.Debug("d");
        log.WriteLine("plain");
        const std::vector<std::string> texts = Texts(folder.Read("Log.log"));
        std::vector<std::string> expected = {CLog::kRecordMarker};
        expected.insert(expected.end(), c.written.begin(), c.written.end());
        expected.push_back("plain");
        EXPECT_EQ(texts, expected);
    }
}

// Exactly two lines: the marker without a stamp, then the stamped Info line.
TEST(Log, LinesAreTimeStampedAndRecordMarkerIsNot)
{
    CTempFolder folder;
    CLog log;
    log.Open(folder / "Log.log");
    log.Info("hello");
    const std::vector<std::string> lines = Lines(folder.Read("Log.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], CLog::kRecordMarker);
    EXPECT_THAT(lines[1], MatchesRegex(std::string(kStamp) + "Info:    hello"));
}

// A player's name or a file's text could otherwise forge a log line of its own or drive the
// terminal the log is read in.
TEST(Log, ControlBytesInLinesAndThrownMessagesAreEscaped)
{
    // Line feeds, carriage returns, ESC, NUL, BEL and DEL become escapes with upper-case hex
    // digits, while non-ASCII text, backslashes and tabs stay as they are. A line feed stays only
    // when a tab follows it, so a continued stack line keeps its indent while a trailing or
    // doubled one is escaped.
    struct Case {
        std::string text;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"plain Ünïcode 李", "plain Ünïcode 李"},
        {"two\nlines\r\n", "two\\nlines\\r\\n"},
        {"tab\there", "tab\there"},
        {"stack:\n\t\tcontinued\n", "stack:\n\t\tcontinued\\n"},
        {"\n\n\tbreak", "\\n\n\tbreak"},
        {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},
        {std::string("nul\0after", 9), "nul\\x00after"},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7F"},
        {"..\\..\\src\\FileSystem", "..\\..\\src\\FileSystem"},
    };
    CTempFolder folder;
    CLog log;
    log.Open(folder / "Log.log");
    for (const Case& c : cases) {
        log.Error(c.text);
        EXPECT_EQ(EscapeControlBytes(c.text), c.written);
        // ThrowLocated must escape the message just as the log does, before adding the location.
        try {
            ThrowLocated("..\\..\\src\\FileSystem", c.text + " - can't extract file.");
        } catch (const ZAVException& error) {
            EXPECT_THAT(error.what(), HasSubstr("): " + c.written + " - can't extract file."));
        }
    }
    std::string expected = std::string(CLog::kRecordMarker) + "\n";
    for (const Case& c : cases) {
        expected += "00:00:00: Error:   " + c.written + "\n";
    }
    // Stamps are rewritten to zeros so the whole file can be compared in one check.
    static const std::regex stamp("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]: ");
    EXPECT_EQ(std::regex_replace(folder.Read("Log.log"), stamp, "00:00:00: "), expected);
}

// Closing writes the Info line only at kInfoLevel and above, then always the slashes and an empty
// line, which Lines returns as the last, empty element.
TEST(Log, ClosingWritesTheInfoLineOnlyFromLevelThreeAndAlwaysTheSlashes)
{
    for (const int level : {0, 2, 3}) {
        SCOPED_TRACE(level);
        CTempFolder folder;
        CLog log;
        log.level_ = level;
        log.Open(folder / "Log.log");
        log.Close();
        std::vector<std::string> expected = {CLog::kRecordMarker};
        if (level >= CLog::kInfoLevel) {
            expected.push_back("Info:    Log is closed.");
        }
        expected.push_back(kSlashes);
        expected.push_back("");
        EXPECT_EQ(Texts(folder.Read("Log.log")), expected);
        EXPECT_TRUE(folder.Read("Log.log").ends_with(kSlashes + "\n\n"));
    }
}

// before is the number of old records, after the marker count once the new marker is added, and
// firstKept the run number of the oldest record kept. For 20 old records, runs 6 to 19 stay and
// the new marker makes fifteen; up to fourteen old records all stay.
TEST(Log, OpeningCutsTheFileBackToItsLastFourteenRecords)
{
    struct Case {
        int before;
        int after;
        int firstKept;
    };
    const Case cases[] = {{0, 1, -1}, {13, 14, 0}, {14, 15, 0}, {15, 15, 1}, {20, 15, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        CTempFolder folder;
        if (c.before > 0) {
            folder.Write("Log.log", Records(c.before));
        }
        CLog log;
        log.Open(folder / "Log.log");
        const std::string text = folder.Read("Log.log");
        EXPECT_EQ(CountMarkers(text), c.after);
        if (c.firstKept >= 0) {
            EXPECT_TRUE(text.starts_with(std::string(CLog::kRecordMarker) + "\n12:00:00: Info:    run " +
                                         std::to_string(c.firstKept) + "\n"));
        }
        // The cut must leave no unfinished temporary copy behind.
        EXPECT_TRUE(FS::FindUnfinishedSave(folder / "Log.log").empty());
    }
}

// The records as the rule keeps them: the text from the fourteenth record start counted from
// the end, once there are more than fourteen; the whole text otherwise.
std::string LastFourteenRecords(const std::string& text)
{
    // With 20 starts it keeps the text from starts[6], the fourteenth start from the end; with
    // fourteen or fewer starts the text is returned unchanged.
    std::vector<std::size_t> starts;
    for (std::size_t at = text.find(CLog::kRecordMarker); at != std::string::npos;
         at = text.find(CLog::kRecordMarker, at + 1)) {
        starts.push_back(at);
    }
    return starts.size() > 14 ? text.substr(starts[starts.size() - 14]) : text;
}

// A record of the given length: its marker line, then a line of padding.
std::string RecordOfLength(std::size_t length, char fill)
{
    // length counts the marker line and the final line feed, so it must be larger than the head's
    // size plus one.
    const std::string head = std::string(CLog::kRecordMarker) + "\n";
    return head + std::string(length - head.size() - 1, fill) + "\n";
}

// A log far larger than what opening reads at a time is cut exactly as the rule says, also where
// record starts lie across the borders of its reads, or far apart.
TEST(Log, OpeningCutsALargeFileExactlyWhereverItsRecordsBegin)
{
    constexpr std::size_t kRead = CLog::kTrimReadSize;
    struct Case {
        const char* label;
        std::vector<std::size_t> lengths;
    };
    // Lengths are set relative to kTrimReadSize so that record starts fall across read borders,
    // several reads apart, after a first record much larger than a read, in fourteen records each
    // almost two reads long, and all inside one read.
    const Case cases[] = {
        // Each record start lies five bytes further before a read's border than the one after it.
        {"starts across the borders", std::vector<std::size_t>(20, kRead + 5)},
        {"starts several reads apart", std::vector<std::size_t>(16, 3 * kRead + 7)},
        {"a huge first record of fifteen",
         {5 * kRead + 11, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40}},
        {"fourteen huge records", std::vector<std::size_t>(14, 2 * kRead - 3)},
        {"fifteen records in one read", std::vector<std::size_t>(15, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CTempFolder folder;
        std::string before;
        // Each record is filled with its own letter, so a cut at the wrong start changes the text.
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            before += RecordOfLength(c.lengths[i], static_cast<char>('a' + i % 26));
        }
        folder.Write("Log.log", before);
        CLog log;
        log.Open(folder / "Log.log");
        EXPECT_TRUE(log.IsOpen());
        const std::string after = folder.Read("Log.log");
        // The size is checked on its own, and the texts are compared with == inside EXPECT_TRUE,
        // which prints neither text; the file must be the kept records followed by the new marker.
        EXPECT_EQ(after.size(), LastFourteenRecords(before).size() + std::string(CLog::kRecordMarker).size() + 1);
        EXPECT_TRUE(after == LastFourteenRecords(before) + CLog::kRecordMarker + "\n");
        EXPECT_FALSE(folder.Has("Log.log.tmp"));
    }
}

using ZAV::Tools::ProcessInputOutput;
using ZAV::Tools::SInputOutput;

// However large the log has grown, and however few records it holds, a start reads and writes
// a bounded tail: the file is cut to at most kMaxKeptBytes at a line start. The logs are sparse
// files of a gibibyte (zeros, no line break) with what the case puts at their end.
TEST(Log, OpeningReadsAndWritesABoundedTailOfAnyFile)
{
    constexpr std::uint64_t kGibibyte = 1ULL << 30;
    const std::uint64_t kMax = kLogMaxKeptBytes;
    // Enough Debug lines to pass the kept bound by one read, so the record in the second case
    // cannot be kept whole.
    const std::string lines = [] {
        std::string text;
        while (text.size() < kLogMaxKeptBytes + CLog::kTrimReadSize) {
            text += "12:00:00: Debug:   frame drawn, every object listed once more\n";
        }
        return text;
    }();
    struct Case {
        const char* label;
        std::string end;
        // What is kept: the end's last bytes from this offset on; npos for nothing.
        std::size_t keptFrom;
    };
    // The first case keeps the three records after the line feed that ends the huge one, the
    // second keeps the last whole lines that fit the bound, and the third has no line start within
    // the bound, so nothing is kept.
    const Case cases[] = {
        {"a few records after one huge one", "\n" + Records(3), 1},
        {"a huge last record of lines", Records(2) + lines, 0},
        {"one line of a gibibyte", "no line break at all", std::string::npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CTempFolder folder;
        const boost::filesystem::path log = folder / "Log.log";
        {
            std::ofstream file(log.string(), std::ios::binary);
            // Seeking past the end before writing leaves the first gibibyte as a hole that reads
            // as zeros, so the file is huge without being written out.
            file.seekp(static_cast<std::streamoff>(kGibibyte));
            file.write(c.end.data(), static_cast<std::streamsize>(c.end.size()));
        }
        // The process's totals of bytes read and written are taken around Open and Close, and each
        // difference must stay within the bound plus one read.
        const SInputOutput before = ProcessInputOutput();
        CLog opened;
        opened.Open(log);
        opened.Close();
        const SInputOutput after = ProcessInputOutput();
        EXPECT_LE(after.read - before.read, kMax + CLog::kTrimReadSize);
        EXPECT_LE(after.written - before.written, kMax + CLog::kTrimReadSize);

        const std::string text = folder.Read("Log.log");
        // Everything before the last marker is what opening kept from the old file.
        const std::size_t record = text.rfind(CLog::kRecordMarker);
        ASSERT_NE(record, std::string::npos);
        const std::string kept = text.substr(0, record);
        EXPECT_LE(kept.size(), kMax);
        if (c.keptFrom == std::string::npos) {
            EXPECT_EQ(kept, "");
        } else if (c.end.size() - c.keptFrom <= kMax) {
            EXPECT_EQ(kept, c.end.substr(c.keptFrom));
        } else {
            // The last lines, from the first whole one within the bound.
            EXPECT_TRUE(c.end.ends_with(kept));
            EXPECT_GT(kept.size(), kMax - 100);
            EXPECT_EQ(c.end[c.end.size() - kept.size() - 1], '\n');
        }
    }
}

// The inner block closes the first log before the second opening reads the file again.
TEST(Log, MarkerTextInsideAMessageCountsAsARecordStart)
{
    CTempFolder folder;
    folder.Write("Log.log", Records(13));
    {
        CLog log;
        log.Open(folder / "Log.log");
        log.Info("quoting New Record Started. in a message");
    }
    CLog log;
    log.Open(folder / "Log.log");
    // 13 + 1 run + 1 quoted = 15 starts found at opening, so the oldest record went.
    EXPECT_EQ(CountMarkers(folder.Read("Log.log")), 15);
    EXPECT_THAT(folder.Read("Log.log"), ::testing::Not(HasSubstr("run 0\n")));
}

// Error called before Open and after Close writes nothing and does not throw.
TEST(Log, LinesOutsideAnOpenLogAreDropped)
{
    CTempFolder folder;
    CLog log;
    log.Error("before");
    log.Open(folder / "Log.log");
    log.Close();
    log.Error("after");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_THAT(folder.Read("Log.log"), ::testing::Not(HasSubstr("before")));
    EXPECT_THAT(folder.Read("Log.log"), ::testing::Not(HasSubstr("after")));
}

// Opening a second file closes the first one with its slashes, and the second file holds only its
// marker.
TEST(Log, ReopeningEndsTheFirstRecordNormally)
{
    CTempFolder folder;
    CLog log;
    log.Open(folder / "first.log");
    log.Open(folder / "second.log");
    EXPECT_EQ(log.GetPath(), folder / "second.log");
    EXPECT_TRUE(folder.Read("first.log").ends_with(kSlashes + "\n\n"));
    EXPECT_EQ(Texts(folder.Read("second.log")), std::vector<std::string>{CLog::kRecordMarker});
}

// A folder at the log's path makes Open throw ZAVException and leaves IsOpen false.
TEST(Log, UnreadableFileMakesOpenThrowAndLeavesTheLogClosed)
{
    CTempFolder folder;
    folder.Write("Log.log/inside", "a folder where the file should be");
    CLog log;
    EXPECT_THROW(log.Open(folder / "Log.log"), ZAVException);
    EXPECT_FALSE(log.IsOpen());
}

// Four threads each write 200 lines made of a tag byte and 300 x's. Every line must come out
// whole, as the 9 bytes of the Info tag, the tag byte and the 300, and with the marker there are
// 801 lines.
TEST(Log, LinesFromSeveralThreadsNeverInterleave)
{
    constexpr int kLinesPerThread = 200;
    CTempFolder folder;
    CLog log;
    log.Open(folder / "Log.log");
    const std::string longText(300, 'x');
    std::vector<std::thread> threads;
    for (char tag : {'a', 'b', 'c', 'd'}) {
        threads.emplace_back([&, tag] {
            for (int i = 0; i < kLinesPerThread; ++i) {
                log.Info(std::string(1, tag) + longText);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::vector<std::string> texts = Texts(folder.Read("Log.log"));
    ASSERT_EQ(texts.size(), 1u + 4 * kLinesPerThread);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        ASSERT_EQ(texts[i].size(), 9 + 1 + longText.size()) << texts[i];
        EXPECT_TRUE(texts[i].starts_with("Info:    ")) << texts[i];
        EXPECT_TRUE(texts[i].ends_with(longText)) << texts[i];
    }
}

// Works on the process-wide CLog from GetInstance, which ReportError and ZAV_CHECK write to. SetUp
// resets the level, opens a fresh file and counts hook calls; TearDown clears the hook before
// closing, so the shared log never calls into a fixture that has been destroyed.
class LocatedReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLog& log = CLog::GetInstance();
        log.level_ = CLog::kInitialLevel;
        log.Open(folder_ / "Log.log");
        log.errorHook_ = [this] { ++hookCalls_; };
    }
    void TearDown() override
    {
        CLog::GetInstance().errorHook_ = nullptr;
        CLog::GetInstance().Close();
    }
    // ::Texts names the free function, which this member would otherwise hide.
    std::vector<std::string> Texts() { return ::Texts(folder_.Read("Log.log")); }

    CTempFolder folder_;
    int hookCalls_ = 0;
};

TEST_F(LocatedReports, ErrorsAndFailedChecksCarryTheirLocationAndCallTheHook)
{
    constexpr std::string_view kModule = "..\\..\\Engine\\Console\\Console";
    // The call's line is taken as __LINE__ + 1, so no line may be inserted between the two.
    const int line = __LINE__ + 1;
    ReportError(kModule, "Console - font is missing.");
    const int value = 2;
    // A passing check returns true and neither logs nor calls the hook. Only ReportError and the
    // failing check do, which makes two calls, and the failed check's line ends with a space after
    // the expression.
    EXPECT_TRUE(ZAV_CHECK(kModule, value == 2));
    const int checkLine = __LINE__ + 1;
    EXPECT_FALSE(ZAV_CHECK(kModule, value == 3));

    EXPECT_EQ(hookCalls_, 2);
    EXPECT_THAT(Texts(), ElementsAre(CLog::kRecordMarker,
                                     "Error:   ..\\..\\Engine\\Console\\Console(" + std::to_string(line) +
                                         "): Console - font is missing.",
                                     "Error:   ..\\..\\Engine\\Console\\Console(" + std::to_string(checkLine) +
                                         "): Assertion failed: (value == 3) "));
}

// The hook runs for every reported error, even when level 0 hides the line.
TEST_F(LocatedReports, HookIsCalledEvenWhenTheLevelHidesTheLine)
{
    CLog::GetInstance().level_ = 0;
    ReportError("module", "quiet");
    EXPECT_EQ(hookCalls_, 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{CLog::kRecordMarker});
}

// ThrowLocated puts the same module(line): form into the exception and does not call the hook.
TEST_F(LocatedReports, ThrownLocatedErrorsUseTheSameForm)
{
    try {
        ThrowLocated("..\\..\\src\\FileSystem", "Error. x file doesn't exists.");
        FAIL();
    } catch (const ZAVException& error) {
        EXPECT_THAT(error.what(),
                    MatchesRegex("\\.\\.\\\\\\.\\.\\\\src\\\\FileSystem\\([0-9]+\\): Error\\. x file "
                                 "doesn't exists\\."));
    }
    EXPECT_EQ(hookCalls_, 0);
}

// An error reported every frame takes one line per cause; how often it came again is written
// when the log closes, and a new record starts counting afresh. Ordinary reports of the same
// text are all written.
TEST_F(LocatedReports, TheSameCauseAgainIsCountedNotRepeated)
{
    constexpr std::string_view kModule = "..\\..\\Engine\\Cursor\\Cursor";
    const std::string located = "..\\..\\Engine\\Cursor\\Cursor(";
    int checkLine = 0;
    int errorLine = 0;
    // Over 1000 frames the failing check and the two alternating texts are each written only once,
    // at their first report.
    for (int frame = 0; frame < 1000; ++frame) {
        checkLine = __LINE__ + 1;
        ZAV_CHECK_EVERY_FRAME(kModule, frame < 0);
        errorLine = __LINE__ + 1;
        ReportRepeatedError(kModule, frame % 2 == 0 ? "even" : "odd");
    }
    ReportErrorAt(kModule, 8, "plain");
    ReportErrorAt(kModule, 8, "plain");
    // 2002 is 1000 checks, 1000 repeated errors and 2 plain reports; the hook counts every report,
    // whether or not it is written.
    EXPECT_EQ(hookCalls_, 2002);
    const std::string check = located + std::to_string(checkLine) + "): Assertion failed: (frame < 0) ";
    const std::string even = located + std::to_string(errorLine) + "): even";
    const std::string odd = located + std::to_string(errorLine) + "): odd";
    const std::string plain = "Error:   " + located + "8): plain";
    EXPECT_THAT(Texts(), ElementsAre(CLog::kRecordMarker, "Error:   " + check, "Error:   " + even,
                                     "Error:   " + odd, plain, plain));

    // Closing writes one count per cause, in the order the causes were first written and before
    // the closed line: 999 for the check and 499 for each text. Reopening starts counting afresh,
    // so the next report is written.
    CLog& log = CLog::GetInstance();
    log.Close();
    log.Open(folder_ / "Log.log");
    ReportRepeatedError(kModule, "again", std::source_location::current());
    const std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 11u);
    // Indices 0 to 5 hold the first record's marker and its five error lines, so the counts begin
    // at index 6.
    const std::vector<std::string> closing(texts.begin() + 6, texts.begin() + 10);
    EXPECT_THAT(closing,
                ElementsAre("Info:    The error \"" + check + "\" came 999 more times.",
                            "Info:    The error \"" + even + "\" came 499 more times.",
                            "Info:    The error \"" + odd + "\" came 499 more times.", "Info:    Log is closed."));
    EXPECT_THAT(texts.back(), HasSubstr("): again"));
}

// A cause hidden by the log level, or reported while no log is open, is not counted: its first
// line is written once it can be.
TEST_F(LocatedReports, ACauseNotWrittenIsNotCounted)
{
    // At level 0 the line is hidden and not counted, so the same call site at kInitialLevel is
    // written as a first line, and the file holds only the marker and that line.
    CLog& log = CLog::GetInstance();
    for (int level : {0, CLog::kInitialLevel}) {
        log.level_ = level;
        ReportRepeatedError("module", "hidden", std::source_location::current());
    }
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_THAT(Texts()[1], HasSubstr("): hidden"));
}

// Located prefixes such as ..\..\src\FileSystem(140): are removed, several in one text included,
// while config.json(1): and a (1): stay as text.
TEST(LogSourceLocations, AreTakenOutOfWhatUsersAreShown)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"..\\..\\src\\FileSystem(140): Error. Can't open file for reading config.json",
         "Error. Can't open file for reading config.json"},
        {"Start: ..\\..\\Engine\\Engine(12): first; ..\\..\\A\\B(3): second", "Start: first; second"},
        {"config.json(1): expected object name", "config.json(1): expected object name"},
        {"a (1): plain words", "a (1): plain words"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithoutSourceLocations(c.text), c.shown) << c.text;
    }
}

// DebugOutputSink writes the line to standard error only when ZAV_LOG_STDERR is 1, and the
// variable set before each call decides the output.
TEST(LogDebugOutput, GoesToStandardErrorOnlyWhenSwitchedOn)
{
    for (const char* value : {"0", "1"}) {
        ::setenv("ZAV_LOG_STDERR", value, 1);
        ::testing::internal::CaptureStderr();
        CLog::DebugOutputSink("clip opened");
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, std::string(value) == "1" ? "clip opened\n" : "") << value;
    }
    ::unsetenv("ZAV_LOG_STDERR");
}

// With no hook set, CallErrorHook does nothing and does not throw.
TEST(LogErrorHook, EmptyHookIsSkipped)
{
    CLog log;
    EXPECT_NO_THROW(log.CallErrorHook());
}

} // namespace
