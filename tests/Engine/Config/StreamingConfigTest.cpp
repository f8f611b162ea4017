/*
 * Checks how SStreamingConfig loads its XML file. Each test writes text into a temporary folder
 * through LoadXml or directly, loads it and reads the result through the getters. Together the
 * tests pin the defaults: 60 FPS, every interface switch and logging on, and empty paths. They
 * also pin that SplashScreens is the one element a file must have and how FPS text is read. Parse
 * failures and over-deep nesting must reach the caller as Boost property-tree exceptions.
 */
#include "Engine/Config/StreamingConfig.h"

#include "support/TempFolder.h"

#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace ZAV;
using ZAV::Test::CTempFolder;
using ::testing::HasSubstr;

// Writes the text as streaming_config.xml in the given folder and returns a fresh config loaded
// from that path; any exception from Load passes straight to the caller.
SStreamingConfig LoadXml(const CTempFolder& folder, const std::string& xml)
{
    SStreamingConfig config;
    config.Load(folder.Write("streaming_config.xml", xml));
    return config;
}

// SplashScreens must be present (see MissingSplashScreensIsAnError), so an empty one is the
// smallest file that loads; every other value must come out at its default.
TEST(StreamingConfig, OnlyAnEmptySplashListKeepsEveryDefault)
{
    CTempFolder folder;
    const SStreamingConfig config =
        LoadXml(folder, "<StreamingServiceConfiguration><SplashScreens/></StreamingServiceConfiguration>");
    EXPECT_TRUE(config.GetSplashScreens().empty());
    EXPECT_EQ(config.GetFPS(), 60);
    EXPECT_FALSE(config.IsForceCustomCursor());
    EXPECT_TRUE(config.IsLoggingEnabled());
    EXPECT_TRUE(config.GetLogFilePath().empty());
    EXPECT_TRUE(config.GetCachedFilePath().empty());
    for (const bool enabled :
         {config.IsOptionsMenuButtonEnabled(), config.IsMusicVolumeEnabled(), config.IsAmbientVolumeEnabled(),
          config.IsSoundVolumeEnabled(), config.IsVoiceVolumeEnabled(), config.IsUseCustomCursorEnabled(),
          config.IsFullscreenEnabled(), config.IsAspectRatioEnabled(), config.IsExternalLinksEnabled()}) {
        EXPECT_TRUE(enabled);
    }
}

TEST(StreamingConfig, ReadsEveryValueFromAnIndentedFile)
{
    CTempFolder folder;
    // Indentation between elements, an XML comment inside the splash list and blanks around the
    // FPS number must not disturb reading.
    const SStreamingConfig config = LoadXml(folder, R"(<?xml version="1.0"?>
<StreamingServiceConfiguration>
  <UserInterfaceConfiguration>
    <OptionsMenuButtonEnabled>false</OptionsMenuButtonEnabled>
    <MusicVolumeEnabled>false</MusicVolumeEnabled>
    <AmbientVolumeEnabled>false</AmbientVolumeEnabled>
    <SoundVolumeEnabled>false</SoundVolumeEnabled>
    <VoiceVolumeEnabled>false</VoiceVolumeEnabled>
    <UseCustomCursorEnabled>false</UseCustomCursorEnabled>
    <FullscreenEnabled>false</FullscreenEnabled>
    <AspectRatioEnabled>false</AspectRatioEnabled>
    <ExternalLinksEnabled>false</ExternalLinksEnabled>
  </UserInterfaceConfiguration>
  <FPS> 30 </FPS>
  <ForceCustomCursor>true</ForceCustomCursor>
  <SplashScreens>
    <!-- shown in this order -->
    <Movie>studio.ogv</Movie>
    <Picture>publisher.png</Picture>
  </SplashScreens>
  <Logs>
    <LoggingEnabled>false</LoggingEnabled>
    <LogFilePath>/var/log/game</LogFilePath>
    <CachedFilePath>cache</CachedFilePath>
  </Logs>
</StreamingServiceConfiguration>)");
    // Movie and Picture entries join one list in file order; which element a name came from is not
    // kept.
    EXPECT_EQ(config.GetSplashScreens(), (std::vector<std::string>{"studio.ogv", "publisher.png"}));
    EXPECT_EQ(config.GetFPS(), 30);
    EXPECT_TRUE(config.IsForceCustomCursor());
    EXPECT_FALSE(config.IsLoggingEnabled());
    EXPECT_EQ(config.GetLogFilePath(), "/var/log/game");
    EXPECT_EQ(config.GetCachedFilePath(), "cache");
    for (const bool enabled :
         {config.IsOptionsMenuButtonEnabled(), config.IsMusicVolumeEnabled(), config.IsAmbientVolumeEnabled(),
          config.IsSoundVolumeEnabled(), config.IsVoiceVolumeEnabled(), config.IsUseCustomCursorEnabled(),
          config.IsFullscreenEnabled(), config.IsAspectRatioEnabled(), config.IsExternalLinksEnabled()}) {
        EXPECT_FALSE(enabled);
    }
}

TEST(StreamingConfig, FrameRateCapKeepsItsSignAndBadNumbersKeepTheDefault)
{
    struct Case {
        const char* text;
        int fps;
    };
    // Numbers pass through as written, zero and negatives included; text that is not a number, and
    // empty text, leave the default of 60.
    const Case cases[] = {{"-1", -1}, {"0", 0}, {"144", 144}, {"fast", 60}, {"", 60}};
    for (const Case& c : cases) {
        // A new folder for each case, so each load reads only its own file.
        CTempFolder folder;
        const SStreamingConfig config =
            LoadXml(folder, std::string("<StreamingServiceConfiguration><SplashScreens/><FPS>") + c.text +
                                "</FPS></StreamingServiceConfiguration>");
        EXPECT_EQ(config.GetFPS(), c.fps) << c.text;
    }
}

TEST(StreamingConfig, MissingSplashScreensIsAnError)
{
    CTempFolder folder;
    SStreamingConfig config;
    try {
        config.Load(folder.Write("streaming_config.xml", "<StreamingServiceConfiguration><FPS>30</FPS>"
                                                         "</StreamingServiceConfiguration>"));
        FAIL() << "loaded without SplashScreens";
    } catch (const boost::property_tree::ptree_bad_path& error) {
        // The bad-path error must also name the full dotted path of the node that is missing.
        EXPECT_THAT(error.what(), HasSubstr("No such node"));
        EXPECT_THAT(error.what(), HasSubstr("StreamingServiceConfiguration.SplashScreens"));
    }
}

TEST(StreamingConfig, MalformedFileThrowsTheXmlParserError)
{
    CTempFolder folder;
    SStreamingConfig config;
    // An unclosed element is a parse error from the XML reader, not a missing-node error.
    EXPECT_THROW(config.Load(folder.Write("streaming_config.xml", "<Streaming><FPS>")),
                 boost::property_tree::xml_parser_error);
}

TEST(StreamingConfig, AFileNestedPastTheLimitThrowsTheXmlParserError)
{
    CTempFolder folder;
    SStreamingConfig config;
    std::string deep;
    // 100,000 unclosed <a> elements make a file that is both unfinished and far deeper than 64
    // levels; the depth limit is the error that must come out.
    for (int level = 0; level < 100000; ++level)
        deep += "<a>";
    try {
        config.Load(folder.Write("streaming_config.xml", deep));
        FAIL() << "a file nested 100,000 levels deep loaded";
    } catch (const boost::property_tree::xml_parser_error& error) {
        EXPECT_EQ(error.message(), "nested deeper than the limit of 64 levels of a configuration file");
    }
}

} // namespace
