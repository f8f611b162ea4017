/*
 * Tests SEngineConfig reading JSON files and ChooseConfigFile picking which file to read, with
 * each test writing its files into a temporary folder. Load copies the keys a file holds into the
 * config and keeps defaults or earlier values for the rest. For a missing, malformed or oversized
 * file, it throws the JSON parser's error naming the file. ChooseConfigFile falls back to a .model
 * file and finds a name spelled with another case and a backslash. It also returns a plain name
 * whose file exists only inside an attached pack.
 */
#include "Engine/Config/EngineConfig.h"

#include "Engine/Config/ConfigFiles.h"
#include "Strings/StringUtils.h"
#include "core/NRE.h"
#include "core/nrePackWriter.h"
#include "src/FileSystem.h"
#include "support/HeadlessNRE.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/json_parser.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace ZAV;
using ZAV::Test::CHeadlessPlatform;
using ZAV::Test::CTempFolder;
using ::testing::HasSubstr;

// The values a config has before loading, which a file that leaves a key out must not change.
void ExpectDefaults(const SEngineConfig& config)
{
    EXPECT_EQ(config.GetApplicationFolderName(), "Tarnwick Studios Application");
    EXPECT_EQ(config.GetStudioFolderName(), "Tarnwick Studios");
    EXPECT_EQ(config.GetLocalizationString(), "EN");
    EXPECT_FALSE(config.IsPortalBuild());
    EXPECT_FALSE(config.IsSurveyMode());
    EXPECT_FALSE(config.IsDemoMode());
    EXPECT_FALSE(config.IsVarnholtEdition());
    EXPECT_FALSE(config.IsHideVEBranding());
}

class EngineConfig : public ::testing::Test {
protected:
    CTempFolder folder_;
};

TEST_F(EngineConfig, EmptyObjectKeepsEveryDefault)
{
    SEngineConfig config;
    ExpectDefaults(config);
    // An empty object changes nothing, but the config remembers which file it read.
    config.Load(folder_.Write("config.json", "{}"));
    ExpectDefaults(config);
    EXPECT_EQ(config.GetFilePath(), folder_ / "config.json");
}

TEST_F(EngineConfig, ReadsEveryKey)
{
    SEngineConfig config;
    // Flags are accepted as JSON true and as the strings "true" and "1".
    config.Load(folder_.Write("config.json", R"({
        "application_folder_name": "Harbour Lights", "studio_folder_name": "Quayside",
        "localization_string": "DE", "is_portal_build": true, "is_survey_mode": "true",
        "is_demo_mode": "1", "is_ve": true, "is_hide_ve_branding": true })"));
    EXPECT_EQ(config.GetApplicationFolderName(), "Harbour Lights");
    EXPECT_EQ(config.GetStudioFolderName(), "Quayside");
    EXPECT_EQ(config.GetLocalizationString(), "DE");
    EXPECT_TRUE(config.IsPortalBuild());
    EXPECT_TRUE(config.IsSurveyMode());
    EXPECT_TRUE(config.IsDemoMode());
    EXPECT_TRUE(config.IsVarnholtEdition());
    EXPECT_TRUE(config.IsHideVEBranding());
}

TEST_F(EngineConfig, UnconvertibleValueKeepsDefaultAndSecondLoadKeepsEarlierValues)
{
    SEngineConfig config;
    // A value that does not convert to a flag leaves that flag at its default, while the other key
    // still loads.
    config.Load(folder_.Write("first.json", R"({"is_demo_mode": "maybe", "localization_string": "FR"})"));
    EXPECT_FALSE(config.IsDemoMode());
    EXPECT_EQ(config.GetLocalizationString(), "FR");
    // A second load overwrites only the keys it holds, so the language from the first file stays.
    config.Load(folder_.Write("second.json", R"({"is_ve": true})"));
    EXPECT_EQ(config.GetLocalizationString(), "FR");
    EXPECT_TRUE(config.IsVarnholtEdition());
}

TEST_F(EngineConfig, MissingOrMalformedFileThrowsTheParserErrorNamingIt)
{
    SEngineConfig config;
    try {
        // A missing file is reported as a parser error naming the path.
        config.Load(folder_ / "config.json");
        FAIL() << "a missing file loaded";
    } catch (const boost::property_tree::json_parser_error& error) {
        EXPECT_EQ(error.filename(), (folder_ / "config.json").string());
    }
    try {
        config.Load(folder_.Write("broken.json", "{\n\"is_ve\": tru\n}"));
        FAIL() << "a malformed file loaded";
    } catch (const boost::property_tree::json_parser_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("broken.json"));
        EXPECT_EQ(error.line(), 2u);
    }
}

// Refused before the reader sees it, as one that does not parse, with the limit named.
TEST_F(EngineConfig, AFileOverTheLimitsThrowsTheParserErrorNamingTheLimit)
{
    struct Case {
        std::string text;
        std::uint64_t size;
        const char* reason;
    };
    // 100000 opening brackets exceed the 64-level nesting limit. The second file holds only {} but
    // is grown to 1 GiB on disk, past the 1 MiB limit.
    const Case cases[] = {
        {std::string(100000, '[') + std::string(100000, ']'), 0,
         "nested deeper than the limit of 64 levels of a configuration file"},
        {"{}", std::uint64_t{1} << 30,
         "1024.0 MiB (1073741824 bytes) is over the 1.0 MiB limit of a configuration file"},
    };
    for (const Case& c : cases) {
        const FS::Path path = folder_.Write("config.json", c.text);
        // A size of 0 keeps the file as written.
        if (c.size != 0)
            boost::filesystem::resize_file(path, c.size);
        SEngineConfig config;
        try {
            config.Load(path);
            FAIL() << c.reason;
        } catch (const boost::property_tree::json_parser_error& error) {
            EXPECT_EQ(error.filename(), path.string());
            EXPECT_EQ(error.message(), c.reason);
        }
    }
}

TEST_F(EngineConfig, ModelFileStandsInForAMissingOne)
{
    struct Case {
        std::vector<const char*> files;
        const char* chosen;
    };
    // config.json wins when both exist and the model stands in when it is alone; with neither, the
    // model's path is still returned.
    const Case cases[] = {
        {{"config.json", "config.json.model"}, "config.json"},
        {{"config.json.model"}, "config.json.model"},
        {{}, "config.json.model"},
    };
    for (const Case& c : cases) {
        CTempFolder folder;
        for (const char* file : c.files) {
            folder.Write(file, "{}");
        }
        EXPECT_EQ(ChooseConfigFile(folder / "config.json"), folder / c.chosen);
    }

    folder_.Write("config.json.model", R"({"studio_folder_name": "From Model"})");
    SEngineConfig config;
    config.Load(ChooseConfigFile(folder_ / "config.json"));
    EXPECT_EQ(config.GetStudioFolderName(), "From Model");
}

TEST_F(EngineConfig, WindowsSpelledNameIsFoundOnDisk)
{
    folder_.Write("Config.JSON", R"({"studio_folder_name": "Any Case"})");
    // The file on disk differs in case from the name asked for, and the path uses a backslash, yet
    // it is found and read.
    const auto chosen = ChooseConfigFile(folder_.Path().string() + "\\config.json");
    SEngineConfig config;
    config.Load(chosen);
    EXPECT_EQ(config.GetStudioFolderName(), "Any Case");
}

TEST_F(EngineConfig, FileOnlyInAPackIsChosenAndReadFromThePack)
{
    const FS::Path previousFolder = FS::GetCurrentPath();
    // The relative name config.json is looked up from the current folder, so the test moves into
    // the temporary folder and moves back afterwards.
    FS::SetCurrentPath(folder_.Path());
    {
        // The writer is closed in its own scope so the pack is complete before the engine attaches
        // it.
        nrePackWriter writer(folder_ / "data.pak", "");
        ASSERT_TRUE(writer.Add("config.json", R"({"localization_string": "PL"})"));
        ASSERT_TRUE(writer.Close());
    }
    CHeadlessPlatform platform(folder_.Path());
    NRE* nre = NRE_Create();
    ASSERT_NE(nre, nullptr);
    ASSERT_TRUE(nre->Resource_AttachPack(ToWideString((folder_ / "data.pak").string()), ""));

    // No such file exists on disk, yet the plain name is chosen and Load reads it out of the
    // attached pack.
    const auto chosen = ChooseConfigFile("config.json");
    SEngineConfig config;
    config.Load(chosen);
    // The engine is released and the previous folder restored before the checks run.
    nre->System_Release();
    FS::SetCurrentPath(previousFolder);

    EXPECT_EQ(chosen, "config.json");
    EXPECT_EQ(config.GetLocalizationString(), "PL");
}

} // namespace
