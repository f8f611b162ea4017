/*
 * Tests the string table manager. It loads the listed table files, each of which must start with a
 * fixed header, into key/value pairs with escapes, line continuations and "$(KEY)" references,
 * which are resolved after all files are read so that later tables can change what a reference
 * gives. It also covers cycle detection, a cap on repeated reports, rejection of a bad file by
 * exception, lookups that fall back to a "_VO" key, the not-found text, hidden branding and
 * reloading. Most cases are data tables run in loops, each with a fresh manager over temporary
 * files and a log capture to check the reports.
 */
#include "Strings/StringManager.h"

#include "ZAVException.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ZAV {
namespace {

using Test::CLogCapture;
using Test::CTempFolder;

// The header must be the file's first bytes, matched exactly: a byte order mark before it or a
// lowercase spelling is rejected.
const std::string kHeader = "[ZAV_STRINGS]\n";

// Loads the tables, in order, into a fresh manager.
struct STables {
    CTempFolder folder;
    CStringManager manager;

    explicit STables(const std::vector<std::string>& contents, bool hideBranding = false)
    {
        for (size_t index = 0; index < contents.size(); ++index)
            manager.AddStringTableFile(folder.Write("table" + std::to_string(index) + ".txt", contents[index]));
        // Applied before any load, so the branding choice is in effect when references expand.
        manager.SetHideVeBranding(hideBranding);
    }
};

struct SLoadCase {
    const char* name;
    std::vector<std::string> tables;
    std::vector<std::pair<std::string, std::string>> values;
    // Keys that must not exist after the load.
    std::vector<std::string> absentKeys;
    // Texts the load must report; without any, the load reports no error at all.
    std::vector<std::string> reports;
};

const std::vector<SLoadCase> kLoadCases = {
    {"HeaderOnlyAddsNoKey", {"[ZAV_STRINGS]"}, {}, {"[ZAV_STRINGS]", ""}, {}},
    {"CommentsAreSkipped",
     {kHeader + "; a comment = not a key\n   \t;indented note\nA=1\n"},
     {{"A", "1"}},
     {"; a comment ", ";indented note"},
     {}},
    {"SemicolonInsideValueIsText", {kHeader + "X=a;b\n"}, {{"X", "a;b"}}, {}, {}},
    {"NothingIsTrimmedAfterEquals", {kHeader + "A=  padded  \n"}, {{"A", "  padded  "}}, {}, {}},
    {"EscapesGiveTheirBytes",
     {kHeader + "T=Tab\\there\nN=one\\ntwo\nP=50\\%\nB=back\\\\slash\nD=\\$5\n"},
     {{"T", "Tab  here"}, {"N", "one\ntwo"}, {"P", "50%"}, {"B", "back\\slash"}, {"D", "$5"}},
     {},
     {}},
    {"EscapedLineFeedContinuesTheValue",
     {kHeader + "C=first\\\nsecond\nD=x\n"},
     {{"C", "first\nsecond"}, {"D", "x"}},
     {},
     {}},
    {"CrLfLinesEndValues", {kHeader + "A=1\r\nB=2\r\n"}, {{"A", "1"}, {"B", "2"}}, {}, {}},
    {"EscapedCarriageReturnStaysInTheValue", {kHeader + "C=a\\\r\nD=d\r\n"}, {{"C", "a\r"}, {"D", "d"}}, {}, {}},
    {"BackslashAtEndOfFileIsDropped", {kHeader + "A=x\\"}, {{"A", "x"}}, {}, {}},
    {"LastValueWithoutLineEnd", {kHeader + "A=x"}, {{"A", "x"}}, {}, {}},
    {"EmptyKeyIsAllowed", {kHeader + "=v\n"}, {{"", "v"}}, {}, {}},
    {"KeyThatTheFileEndsInsideIsDropped", {kHeader + "A=1\nPARTIAL"}, {{"A", "1"}}, {"PARTIAL"}, {}},
    {"ReferencesResolveThroughChains",
     {kHeader + "A=x$(B)y\nB=$(D)\nD=z\n"},
     {{"A", "xzy"}, {"B", "z"}, {"D", "z"}},
     {},
     {}},
    {"SeveralReferencesInOneValue", {kHeader + "A=$(B)-$(C)-$(B)\nB=b\nC=c\n"}, {{"A", "b-c-b"}}, {}, {}},
    {"UnknownReferenceStaysLiteral", {kHeader + "A=$(MISSING)\n"}, {{"A", "$(MISSING)"}}, {}, {}},
    {"ReferenceNameMayHoldAParenthesis", {kHeader + "B)E=v\nA=$(B)E)\n"}, {{"A", "v"}}, {}, {}},
    {"EscapedDollarIsNoReference", {kHeader + "A=\\$(B)\nB=v\n"}, {{"A", "$(B)"}}, {}, {}},
    {"ReferenceSeesValuesOfLaterTables",
     {kHeader + "A=[$(B)]\nB=old\n", kHeader + "B=new\n"},
     {{"A", "[new]"}},
     {},
     {}},
    {"LaterTableReplacesEarlierValue", {kHeader + "A=1\n", kHeader + "A=2\n"}, {{"A", "2"}}, {}, {}},
    {"ReferenceFallsBackToVoiceOverKey", {kHeader + "A=<$(LINE)>\nLINE_VO=spoken\n"}, {{"A", "<spoken>"}}, {}, {}},
    {"SpaceBeforeEqualsIsKeptAndReported",
     {kHeader + "OK=1\nKEY =v\n"},
     {{"KEY ", "v"}},
     {"KEY"},
     {"File: ", "Line: 3. Bad string table format near string \"KEY\". Key should not have any space characters"}},
    {"LineWithoutEqualsJoinsTheNextLine",
     {kHeader + "JUNK\nA=1\n"},
     {{"JUNK\nA", "1"}},
     {"A", "JUNK"},
     {"near string \"JUNK\""}},
    {"NonAsciiKeyByteIsReportedAndKept",
     {kHeader + "K\xC3\xA9=v\n"},
     {{"K\xC3\xA9", "v"}},
     {},
     {"near string \"K\""}},
    {"TableTextReplacesBuiltInText",
     {kHeader + "WARNING=Achtung\n"},
     {{"WARNING", "Achtung"},
      {"SOUND_CARD_NOT_DETECTED",
       "The sound card is disabled or not installed. The game will continue without sound."}},
     {},
     {}},
    {"BuiltInTextsFillGaps",
     {kHeader},
     {{"WARNING", "Warning!"},
      {"FORCING_FULLSCREEN",
       "Your screen resolution doesn't support windowed mode.\nThe game will run in full-screen mode."},
      {"CANNOT_SWITCH_WINDOWED",
       "The game can't be switched to windowed mode.\nYour screen resolution isn't supported."}},
     {},
     {}},
};

// Each case checks the stored values, the absent keys and the expected reports. A case with no
// reports must log no "Error:" line at all.
TEST(StringManagerTest, LoadsTablesAsWritten)
{
    for (const auto& testCase : kLoadCases) {
        SCOPED_TRACE(testCase.name);
        // One capture per case, so one case's reports cannot satisfy or fail the next case's
        // checks.
        const CLogCapture log;
        STables tables(testCase.tables);
        tables.manager.LoadStringTables();
        for (const auto& [key, value] : testCase.values) {
            EXPECT_TRUE(tables.manager.HasStringRaw(key)) << key;
            EXPECT_EQ(tables.manager.GetStringRaw(key), value) << key;
        }
        for (const auto& key : testCase.absentKeys)
            EXPECT_FALSE(tables.manager.HasStringRaw(key)) << key;
        for (const auto& report : testCase.reports)
            EXPECT_TRUE(log.Contains(report)) << report << "\n" << log.Text();
        if (testCase.reports.empty()) {
            EXPECT_FALSE(log.Contains("Error:")) << log.Text();
        }
    }
}

struct SCycleCase {
    const char* name;
    std::string table;
    // Keys caught in the cycle or leading into it, with the value each keeps: the one written.
    std::vector<std::pair<std::string, std::string>> literalValues;
};

const std::vector<SCycleCase> kCycleCases = {
    {"TwoKeysReferToEachOther", kHeader + "A=$(B)\nB=$(A)\n", {{"A", "$(B)"}, {"B", "$(A)"}}},
    {"KeyRefersToItself", kHeader + "A=x$(A)\n", {{"A", "x$(A)"}}},
    // Each replacement inserts the whole value again: without a size limit it doubles each time.
    {"KeyRefersToItselfTwice", kHeader + "A=$(A)$(A)\n", {{"A", "$(A)$(A)"}}},
    {"KeyLeadingIntoACycle",
     kHeader + "C=<$(A)>\nA=a$(B)\nB=b$(A)\n",
     {{"C", "<$(A)>"}, {"A", "a$(B)"}, {"B", "b$(A)"}}},
    {"ThreeKeysInACircle",
     kHeader + "A=1$(B)\nB=2$(C)\nC=3$(A)\n",
     {{"A", "1$(B)"}, {"B", "2$(C)"}, {"C", "3$(A)"}}},
};

// Each table gets an unrelated PLAIN to OTHER reference added, to show that a cycle elsewhere does
// not stop other references from resolving.
TEST(StringManagerTest, ReferenceCycleLeavesTheValuesAsWrittenAndIsReportedOnce)
{
    for (const auto& testCase : kCycleCases) {
        SCOPED_TRACE(testCase.name);
        const CLogCapture log;
        STables tables({testCase.table + "PLAIN=$(OTHER)\nOTHER=o\n"});
        tables.manager.LoadStringTables();
        EXPECT_EQ(tables.manager.GetString("PLAIN"), "o");
        const std::string text = log.Text();
        for (const auto& [key, literal] : testCase.literalValues) {
            EXPECT_EQ(tables.manager.GetString(key), literal) << key;
            // Reports appear after the "): " that ends the log line's source position. Searching
            // again past the first hit checks that each key is reported once only.
            const std::string report = "): " + key + " - string references form a cycle";
            const size_t first = text.find(report);
            EXPECT_NE(first, std::string::npos) << text;
            EXPECT_EQ(text.find(report, first + 1), std::string::npos) << text;
        }
    }
}

// 500 bad lines give 20 reports and then one summary line for the rest: 500 - 20 = 480.
TEST(StringManagerTest, AMalformedTableReportsAFewLinesAndCountsTheRest)
{
    struct SCase {
        const char* name;
        std::string table;
        const char* report;
        const char* leftOut;
    };
    std::string spacedKeys;
    std::string selfReferences;
    // Every one of the 500 lines is bad in the same way: a space in the key, or a key referring to
    // itself.
    for (int i = 0; i < 500; ++i) {
        spacedKeys += "KEY " + std::to_string(i) + "=v\n";
        selfReferences += "K" + std::to_string(i) + "=$(K" + std::to_string(i) + ")\n";
    }
    const std::vector<SCase> cases = {
        {"BadKeys", kHeader + spacedKeys, "Bad string table format",
         "480 more reports of bad string table format"},
        {"Cycles", kHeader + selfReferences, "string references form a cycle", "480 more values with references"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const CLogCapture log;
        STables tables({testCase.table});
        tables.manager.LoadStringTables();
        const std::string text = log.Text();
        size_t reports = 0;
        for (size_t at = text.find(testCase.report); at != std::string::npos;
             at = text.find(testCase.report, at + 1))
            ++reports;
        EXPECT_EQ(reports, 20u);
        EXPECT_TRUE(log.Contains(testCase.leftOut)) << text;
    }
    // The entries are all read all the same.
    STables tables({kHeader + spacedKeys});
    tables.manager.LoadStringTables();
    EXPECT_EQ(tables.manager.GetStringRaw("KEY 499"), "v");
}

struct SBadFileCase {
    const char* name;
    std::string content;
    const char* message;
};

// "EmptyFile" fails on the header just like a wrong header. "InvalidUtf8" has a correct header and
// fails on the value bytes.
const std::vector<SBadFileCase> kBadFileCases = {
    {"ByteOrderMarkBeforeHeader", "\xEF\xBB\xBF" + kHeader + "A=1\n",
     " - string table file header is not recognized."},
    {"HeaderInLowerCase", "[zav_strings]\nA=1\n", " - string table file header is not recognized."},
    {"EmptyFile", "", " - string table file header is not recognized."},
    {"InvalidUtf8", kHeader + "A=1\nB=\xC0\x80\n", " - file has not valid UTF-8 encoding."},
};

// The good file loads first and keeps its entry. The bad second file throws before any of its
// entries are stored, and the load stops before the built-in texts are added.
TEST(StringManagerTest, BadFileThrowsWithoutStoringItsEntries)
{
    for (const auto& testCase : kBadFileCases) {
        SCOPED_TRACE(testCase.name);
        const CLogCapture log;
        STables tables({kHeader + "GOOD=1\n", testCase.content});
        // The second file listed, whose path begins both the exception text and the log report.
        const std::string path = (tables.folder / "table1.txt").string();
        try {
            tables.manager.LoadStringTables();
            ADD_FAILURE() << "no exception";
        } catch (const BadFormatException& error) {
            EXPECT_EQ(std::string(error.what()), path + testCase.message);
        }
        EXPECT_TRUE(log.Contains("): " + path + testCase.message)) << log.Text();
        EXPECT_EQ(tables.manager.GetStringRaw("GOOD"), "1");
        EXPECT_FALSE(tables.manager.HasStringRaw("A"));
        // The load stopped before the built-in texts.
        EXPECT_FALSE(tables.manager.HasStringRaw("WARNING"));
    }
}

// An absent file gives the same report and exception as a file with a wrong header.
TEST(StringManagerTest, MissingFileIsRejectedAsBadHeader)
{
    const CLogCapture log;
    CStringManager manager;
    CTempFolder folder;
    manager.AddStringTableFile(folder / "absent.txt");
    EXPECT_THROW(manager.LoadStringTables(), BadFormatException);
    EXPECT_TRUE(log.Contains(" - string table file header is not recognized.")) << log.Text();
}

// Only GetString and HasString fall back from K to K_VO; the raw lookups do not. FindString
// returns null for an absent key and the stored text for a present one.
TEST(StringManagerTest, VoiceOverKeyStandsInForGetStringOnly)
{
    STables tables({kHeader + "K_VO=spoken\n"});
    tables.manager.LoadStringTables();
    EXPECT_EQ(tables.manager.GetString("K"), "spoken");
    EXPECT_EQ(tables.manager.GetStringRaw("K"), "STRING NOT FOUND => K");
    EXPECT_TRUE(tables.manager.HasString("K"));
    EXPECT_FALSE(tables.manager.HasStringRaw("K"));
    EXPECT_EQ(tables.manager.GetString("NONE"), "STRING NOT FOUND => NONE");
    EXPECT_EQ(tables.manager.FindString("NONE"), nullptr);
    ASSERT_NE(tables.manager.FindString("K_VO"), nullptr);
    EXPECT_STREQ(tables.manager.FindString("K_VO"), "spoken");
}

// Without listed files, the raw lookup gives the not-found text with an empty name, even for a key
// just set with SetString, and it reports nothing even with missing-key reports on.
TEST(StringManagerTest, WithoutTableFilesEveryKeyIsNotFoundWithoutItsName)
{
    const CLogCapture log;
    CStringManager manager;
    manager.SetReportMissingKeys(true);
    manager.SetString("A", "1");
    EXPECT_EQ(manager.GetStringRaw("A"), "STRING NOT FOUND => ");
    EXPECT_EQ(manager.GetStringRaw("B"), "STRING NOT FOUND => ");
    EXPECT_FALSE(log.Contains("Error:"));
}

// Loading with no listed files trips the assertion on the empty path list, and no built-in texts
// are added.
TEST(StringManagerTest, LoadingWithoutTableFilesReportsTheFailedCheck)
{
    const CLogCapture log;
    CStringManager manager;
    manager.LoadStringTables();
    EXPECT_TRUE(log.Contains("Assertion failed: (!stringTableFilePaths_.empty())")) << log.Text();
    EXPECT_EQ(manager.GetStringRaw("WARNING"), "STRING NOT FOUND => ");
}

// The same lookup logs nothing by default. After SetReportMissingKeys(true) it also logs the key,
// while the returned text stays the same.
TEST(StringManagerTest, MissingKeyIsReportedOnlyInTestMode)
{
    STables tables({kHeader + "A=1\n"});
    tables.manager.LoadStringTables();
    {
        const CLogCapture log;
        EXPECT_EQ(tables.manager.GetString("GONE"), "STRING NOT FOUND => GONE");
        EXPECT_FALSE(log.Contains("Error:"));
    }
    const CLogCapture log;
    tables.manager.SetReportMissingKeys(true);
    EXPECT_EQ(tables.manager.GetString("GONE"), "STRING NOT FOUND => GONE");
    EXPECT_TRUE(log.Contains("): GONE - key is not present in String Table")) << log.Text();
}

// With branding hidden, the VARNHOLT_EDITION key reads as empty, and so does every reference to it
// inside other values.
TEST(StringManagerTest, HiddenBrandingExpandsToNothing)
{
    const std::string table = kHeader + "VARNHOLT_EDITION=Deluxe\nTITLE=Game $(VARNHOLT_EDITION)!\n";
    STables shown({table});
    shown.manager.LoadStringTables();
    EXPECT_EQ(shown.manager.GetString("TITLE"), "Game Deluxe!");

    STables hidden({table}, true);
    hidden.manager.LoadStringTables();
    EXPECT_EQ(hidden.manager.GetString("TITLE"), "Game !");
    EXPECT_EQ(hidden.manager.GetString("VARNHOLT_EDITION"), "");
}

TEST(StringManagerTest, ValueIsHandedOutUpToItsFirstZeroByte)
{
    // The length is passed so the table text goes on past the zero byte. Both lookups must still
    // hand the value out only up to that byte.
    STables tables({kHeader + std::string("A=ab\\\0cd\n", 10)});
    tables.manager.LoadStringTables();
    EXPECT_EQ(tables.manager.GetString("A"), "ab");
    EXPECT_EQ(tables.manager.GetStringRaw("A"), "ab");
}

// The same path listed twice is read twice without error. A second load rereads the changed file,
// and entries missing from the new text, such as OLD, are gone.
TEST(StringManagerTest, ReloadReadsEveryListedFileAgain)
{
    CTempFolder folder;
    CStringManager manager;
    const auto path = folder.Write("text.txt", kHeader + "A=1\nOLD=x\n");
    manager.AddStringTableFile(path);
    manager.AddStringTableFile(path);
    manager.LoadStringTables();
    folder.Write("text.txt", kHeader + "A=2\n");
    manager.LoadStringTables();
    EXPECT_EQ(manager.GetString("A"), "2");
    EXPECT_FALSE(manager.HasStringRaw("OLD"));
}

// Removing table1.txt leaves only the first table's A=1. Removing a path that was never listed is
// accepted without an error.
TEST(StringManagerTest, RemovedTableFileIsNoLongerRead)
{
    STables tables({kHeader + "A=1\n", kHeader + "A=2\n"});
    tables.manager.RemoveStringTableFile(tables.folder / "table1.txt");
    tables.manager.RemoveStringTableFile(tables.folder / "never-listed.txt");
    tables.manager.LoadStringTables();
    EXPECT_EQ(tables.manager.GetString("A"), "1");
}

} // namespace
} // namespace ZAV
