/*
 * Checks how the instance keeps its settings in a JSON file read through Boost's property tree,
 * where each section and key form a dotted path and every value is stored as text. Nothing is read
 * or written until IniFile names the file, which resolves inside the instance's folder. A finished
 * save leaves no temporary copy behind. A damaged file falls back to its .tmp copy on reading and
 * is moved aside under .bad, then .bad.1 and onwards, before a new file is written. Files too
 * deep, too large or not JSON give defaults and one error line.
 */
#include "Strings/StringUtils.h"
#include "src/FileSystem.h"
#include "support/HeadlessNRE.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace ZAV::Test;

constexpr const char* kSettings = "config.json";

// Throws if the text is not JSON, so a test that reads the file back also shows it is whole.
boost::property_tree::ptree ParseFile(const std::string& text)
{
    std::istringstream stream(text);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(stream, tree);
    return tree;
}

// Each test gets a fresh folder as the instance's root, with the settings file named relative to
// it.
class SettingsFile : public ::testing::Test {
protected:
    SettingsFile() { nre_.System_SetStateWString(nreWStringState::IniFile, ZAV::ToWideString(kSettings)); }

    // folder_ must stay declared before nre_: members are built in order, and nre_ reads folder_'s
    // path when it is constructed.
    CTempFolder folder_;
    CHeadlessNRE nre_{ZAV::ToWideString(folder_.Path().string()) + L"/"};
};

TEST(SettingsFileUnset, GettersGiveTheDefaultAndSettersWriteNothing)
{
    CTempFolder folder;
    CHeadlessNRE nre(ZAV::ToWideString(folder.Path().string()) + L"/");
    EXPECT_EQ(nre.Ini_GetInt("Layout", "x", 5), 5);
    nre.Ini_SetInt("Layout", "x", 100);
    // Without IniFile set the setter has nowhere to write, so the folder stays empty.
    EXPECT_TRUE(boost::filesystem::is_empty(folder.Path()));
}

TEST_F(SettingsFile, MissingFileGivesDefaults)
{
    EXPECT_EQ(nre_.Ini_GetInt("Layout", "x", 5), 5);
    EXPECT_FLOAT_EQ(nre_.Ini_GetFloat("Audio", "Music", 0.5f), 0.5f);
    EXPECT_EQ(nre_.Ini_GetString("Configuration", "Lang", "en"), "en");
}

TEST_F(SettingsFile, FirstSetterCreatesTheFileWithTheValueAsText)
{
    nre_.Ini_SetInt("Layout", "x", 100);
    ASSERT_TRUE(folder_.Has(kSettings));
    // An empty answer means the save finished and left no temporary copy behind.
    EXPECT_TRUE(FS::FindUnfinishedSave(folder_ / kSettings).empty());
    // The int is kept as the text "100", not as a JSON number.
    EXPECT_EQ(ParseFile(folder_.Read(kSettings)).get<std::string>("Layout.x"), "100");
    EXPECT_EQ(nre_.Ini_GetInt("Layout", "x", 5), 100);
}

TEST_F(SettingsFile, ValuesReadBackBySectionAndKey)
{
    nre_.Ini_SetInt("Layout", "y", -42);
    nre_.Ini_SetFloat("Audio", "Music", 0.25f);
    nre_.Ini_SetString("Configuration", "Player", "J\xC3\xBCrgen");
    EXPECT_EQ(nre_.Ini_GetInt("Layout", "y", 0), -42);
    EXPECT_FLOAT_EQ(nre_.Ini_GetFloat("Audio", "Music", 1.0f), 0.25f);
    EXPECT_EQ(nre_.Ini_GetString("Configuration", "Player", ""), "J\xC3\xBCrgen");
    // Each setter read what the ones before wrote.
    const auto tree = ParseFile(folder_.Read(kSettings));
    // Three top-level sections, Layout, Audio and Configuration, show that no setter dropped the
    // sections written before it.
    EXPECT_EQ(tree.size(), 3u);
}

TEST_F(SettingsFile, TextThatDoesNotConvertGivesTheDefault)
{
    nre_.Ini_SetString("Layout", "x", "abc");
    // "abc" converts to neither int nor float, so both getters answer their defaults.
    EXPECT_EQ(nre_.Ini_GetInt("Layout", "x", 7), 7);
    EXPECT_FLOAT_EQ(nre_.Ini_GetFloat("Layout", "x", 1.5f), 1.5f);
}

TEST_F(SettingsFile, ADotInAKeyOpensAFurtherLevel)
{
    // The dot in the key splits the path, so the value lands at S, then a, then b.
    nre_.Ini_SetInt("S", "a.b", 3);
    EXPECT_EQ(ParseFile(folder_.Read(kSettings)).get<std::string>("S.a.b"), "3");
    EXPECT_EQ(nre_.Ini_GetInt("S", "a.b", 0), 3);
}

// A setter that would change nothing leaves the file as it is: the game sets its settings at
// every start. Only a whole file is left alone; one whose save was cut short is written anew.
TEST_F(SettingsFile, TheSameValueIsNotWrittenAgain)
{
    // Compact text written by hand: any rewrite by the instance would change these bytes, so equal
    // text after the setters proves nothing was written.
    const std::string byHand = "{\"Layout\":{\"x\":\"100\",\"Fullscreen\":\"0\"}}";
    folder_.Write(kSettings, byHand);
    nre_.Ini_SetInt("Layout", "x", 100);
    nre_.Ini_SetInt("Layout", "Fullscreen", 0);
    EXPECT_EQ(folder_.Read(kSettings), byHand);

    nre_.Ini_SetInt("Layout", "x", 101);
    EXPECT_NE(folder_.Read(kSettings), byHand);
    EXPECT_EQ(nre_.Ini_GetInt("Layout", "x", 5), 101);

    // Cut short: the temporary copy holds the value, the file itself is damaged.
    folder_.Write(std::string(kSettings) + ".tmp", folder_.Read(kSettings));
    // Although the .tmp copy already holds 101, the damaged main file is written anew instead of
    // being skipped as unchanged.
    folder_.Write(kSettings, "{\"Layout\": {\"x\": \"1");
    nre_.Ini_SetInt("Layout", "x", 101);
    EXPECT_EQ(ParseFile(folder_.Read(kSettings)).get<std::string>("Layout.x"), "101");
}

TEST_F(SettingsFile, ADamagedFileIsReadFromItsTemporaryCopy)
{
    nre_.Ini_SetInt("Layout", "x", 100);
    folder_.Write(std::string(kSettings) + ".tmp", folder_.Read(kSettings));
    folder_.Write(kSettings, "{\"Layout\": {\"x\": \"1");
    EXPECT_EQ(nre_.Ini_GetInt("Layout", "x", 5), 100);

    // With the main file gone as well, the value still comes from the .tmp copy.
    boost::filesystem::remove(folder_ / kSettings);
    EXPECT_EQ(nre_.Ini_GetInt("Layout", "x", 5), 100);
}

TEST_F(SettingsFile, ADamagedFileIsMovedAsideNotOverwritten)
{
    const std::string damaged = "{\"Layout\": {\"x\": \"1";
    folder_.Write(kSettings, damaged);
    // The cut-off JSON gives no value, so the getter answers its default of 5.
    EXPECT_EQ(nre_.Ini_GetInt("Layout", "x", 5), 5);

    nre_.Ini_SetInt("Layout", "y", 20);
    // The damaged bytes are kept whole under .bad before the new file takes the name.
    EXPECT_EQ(folder_.Read(std::string(kSettings) + ".bad"), damaged);
    EXPECT_EQ(nre_.Ini_GetInt("Layout", "y", 0), 20);
    EXPECT_TRUE(FS::FindUnfinishedSave(folder_ / kSettings).empty());
}

TEST_F(SettingsFile, EachDamagedFileIsKeptAsideUnderItsOwnNumberWithAnError)
{
    const std::string bad = std::string(kSettings) + ".bad";
    folder_.Write(bad, "the first damaged file");
    folder_.Write(kSettings, "{ the second");
    const CLogCapture log;
    nre_.Ini_SetInt("Layout", "x", 1);
    // An existing .bad is not overwritten; the second damaged file takes the next number, .bad.1.
    EXPECT_EQ(folder_.Read(bad), "the first damaged file");
    EXPECT_EQ(folder_.Read(bad + ".1"), "{ the second");
    EXPECT_TRUE(log.Contains("Error:")) << log.Text();
    EXPECT_TRUE(log.Contains(std::string(kSettings) + " - could not be read; kept as ")) << log.Text();
    EXPECT_EQ(nre_.Ini_GetInt("Layout", "x", 0), 1);
}

// A settings file the reader must not take gives the defaults, is named with the reason in one
// error line, and is kept aside, not overwritten, when the settings are next written.
TEST_F(SettingsFile, AFileOverTheLimitsGivesTheDefaultsAndIsKeptAside)
{
    struct Case {
        const char* what;
        std::string text;
        std::uint64_t size;
        std::string reason;
    };
    // "deep" nests 100000 arrays against a limit of 64 levels. "huge" is grown to 100u << 20 =
    // 104857600 bytes, past the 1 MiB limit. The lone 0xFF byte is not UTF-8, so the file fails as
    // not JSON.
    const Case cases[] = {
        {"deep", std::string(100000, '[') + std::string(100000, ']'), 0,
         "nested deeper than the limit of 64 levels of a settings file"},
        {"huge", "{}", 100u << 20, "100.0 MiB (104857600 bytes) is over the 1.0 MiB limit of a settings file"},
        {"not UTF-8", "{\"Layout\": {\"x\": \"\xFF\"}}", 0, "not JSON: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied between cases so an earlier case's .bad does not push this one to
        // .bad.1.
        boost::filesystem::remove_all(folder_.Path());
        boost::filesystem::create_directories(folder_.Path());
        const auto path = folder_.Write(kSettings, c.text);
        // A size of 0 keeps the file as written; otherwise resize_file pads it with zero bytes up
        // to that size.
        if (c.size != 0)
            boost::filesystem::resize_file(path, c.size);
        const CLogCapture log;
        EXPECT_EQ(nre_.Ini_GetInt("Layout", "x", 5), 5);
        EXPECT_EQ(nre_.Ini_GetInt("Layout", "y", 6), 6);
        // The read is refused with the reason in one error line, and both keys give their
        // defaults.
        EXPECT_TRUE(log.Contains(std::string(kSettings) + " - can't be read (" + c.reason)) << log.Text();
        nre_.Ini_SetInt("Layout", "x", 1);
        EXPECT_EQ(nre_.Ini_GetInt("Layout", "x", 0), 1);
        // The .bad file has the damaged file's full size, 104857600 bytes in the huge case, which
        // shows it was moved aside, not cut short.
        EXPECT_EQ(boost::filesystem::file_size(folder_ / (std::string(kSettings) + ".bad")),
                  c.size != 0 ? c.size : c.text.size());
        EXPECT_TRUE(log.Contains(std::string(kSettings) + " - could not be read; kept as ")) << log.Text();
        EXPECT_TRUE(log.Contains(".bad (" + c.reason)) << log.Text();
    }
}

} // namespace
