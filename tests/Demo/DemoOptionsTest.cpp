// The demo's options as a player changes them on the real program: the music slider moved by a
// click on its track, the language switched to Russian, the game's own cursor turned off and the
// picture's shape kept in full screen. Each shows at once (the thumb where the click was, the
// menu's texts in Russian, no cursor drawn over the window, the box ticked) and all are the same
// after the demo is quit and started again. Checked by pixels and by the player's profile.
#include "DemoGame.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using ZAV::Test::CDemoProcess;
using ZAV::Test::CountPixels;
using ZAV::Test::IsGold;
using ZAV::Test::kDemoWidth;
using ZAV::Test::SPoint;
using ZAV::Tools::SWindowPixels;

constexpr SPoint kLanguage = {kDemoWidth / 2, 195};
constexpr SPoint kCustomCursor = {kDemoWidth / 2 - 300 + 18, 555};
constexpr SPoint kKeepShape = {kDemoWidth / 2 - 300 + 18, 605};
// The music slider: its track from kSliderLeft, the thumb as wide as the track is high; a click
// on the track puts the thumb's middle under the pointer.
constexpr int kSliderLeft = kDemoWidth / 2 - 30;
constexpr int kSliderWidth = 320;
constexpr int kThumbSide = 28;
constexpr int kMusicY = 275;
constexpr int kMusicClickX = kSliderLeft + 80;
constexpr float kFirstMusicVolume = 0.6f;
// The volume under a thumb whose middle is at x.
constexpr float VolumeAt(int x)
{
    return static_cast<float>(x - kSliderLeft - kThumbSide / 2) / static_cast<float>(kSliderWidth - kThumbSide);
}
constexpr int ThumbAt(float volume)
{
    return kSliderLeft + kThumbSide / 2 + static_cast<int>(volume * (kSliderWidth - kThumbSide) + 0.5f);
}
// How far the thumb found by pixels may lie from where it should be.
constexpr int kThumbSlack = 4;

bool IsLavender(int r, int g, int b)
{
    return r > 140 && g > 120 && b > 170 && b > g;
}

// The main menu's language by its subtitle, light lavender: the English one is wider than the
// Russian one at both ends. "EN", "RU" or what was seen.
std::string MenuLanguage(const SWindowPixels& capture)
{
    const int left = CountPixels(capture, 515, 200, 36, 28, IsLavender);
    const int right = CountPixels(capture, 815, 200, 36, 28, IsLavender);
    const int middle = CountPixels(capture, 600, 200, 180, 28, IsLavender);
    if (left > 20 && right > 20)
        return "EN";
    if (left < 5 && right < 5 && middle > 100)
        return "RU";
    return "subtitle " + std::to_string(left) + "/" + std::to_string(middle) + "/" + std::to_string(right);
}

// The Options screen's title in gold: the Russian one reaches further left than the English one.
std::string OptionsLanguage(const SWindowPixels& capture)
{
    const int farLeft = CountPixels(capture, 520, 88, 38, 44, IsGold);
    const int middle = CountPixels(capture, 600, 88, 160, 44, IsGold);
    if (middle < 200)
        return "no title";
    return farLeft > 50 ? "RU" : farLeft < 5 ? "EN" : "title " + std::to_string(farLeft);
}

// The middle of the music slider's gold thumb; -1 when none is seen.
int MusicThumb(const SWindowPixels& capture)
{
    long sum = 0;
    int columns = 0;
    for (int x = kSliderLeft + 6; x < kSliderLeft + kSliderWidth - 6; ++x)
        if (CountPixels(capture, x, kMusicY - 13, 1, 26, IsGold) >= 10) {
            sum += x;
            ++columns;
        }
    return columns < 8 ? -1 : static_cast<int>(sum / columns);
}

// The gold tick inside the box's frame.
bool BoxChecked(const SWindowPixels& capture, SPoint box)
{
    return CountPixels(capture, box.x - 9, box.y - 9, 18, 18, IsGold) > 20;
}

// The game's own cursor, a gold arrow, drawn at the rested pointer in the window's corner.
bool CursorDrawn(const SWindowPixels& capture)
{
    return CountPixels(capture, 0, 0, 12, 24, IsGold) > 20;
}

struct SOptionsLook {
    std::string language;
    int thumb;
    bool customCursor;
    bool keepShape = false;
};

std::function<std::string(const SWindowPixels&)> OptionsShow(SOptionsLook look)
{
    return [look](const SWindowPixels& capture) {
        std::ostringstream problems;
        if (capture.width != kDemoWidth)
            return std::string("no window");
        if (OptionsLanguage(capture) != look.language)
            problems << "title " << OptionsLanguage(capture) << "; ";
        if (std::abs(MusicThumb(capture) - look.thumb) > kThumbSlack)
            problems << "music thumb at " << MusicThumb(capture) << ", not " << look.thumb << "; ";
        if (BoxChecked(capture, kCustomCursor) != look.customCursor)
            problems << "the custom cursor box is " << (look.customCursor ? "clear" : "checked") << "; ";
        if (BoxChecked(capture, kKeepShape) != look.keepShape)
            problems << "the shape box is " << (look.keepShape ? "clear" : "checked") << "; ";
        if (CursorDrawn(capture) != look.customCursor)
            problems << "the game's cursor is " << (look.customCursor ? "not drawn" : "drawn") << "; ";
        return problems.str();
    };
}

std::function<std::string(const SWindowPixels&)> MenuShows(const std::string& language, bool customCursor)
{
    return [language, customCursor](const SWindowPixels& capture) {
        std::string problems = ZAV::Test::MainMenuProblems(capture);
        if (problems.empty() && MenuLanguage(capture) != language)
            problems = "the menu's language: " + MenuLanguage(capture);
        if (problems.empty() && CursorDrawn(capture) != customCursor)
            problems = customCursor ? "the game's cursor is not drawn" : "the game's cursor is drawn";
        return problems;
    };
}

class DemoOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!demo.Unavailable().empty())
            GTEST_SKIP() << demo.Unavailable();
    }

    // The Options screen opened from the menu, with the pointer rested.
    bool OpenOptions()
    {
        const bool opened = demo.ClickUntilLogged(ZAV::Test::kMenuOptions, "Opened screen Options");
        demo.RestPointer();
        return opened;
    }

    boost::property_tree::ptree Profile()
    {
        boost::property_tree::ptree profile;
        std::istringstream text(demo.ReadPlayerFile("Player.save"));
        boost::property_tree::read_json(text, profile);
        return profile;
    }

    CDemoProcess demo;
};

TEST_F(DemoOptions, MusicLanguageCursorAndShapeApplyAtOnceAndAreKeptAfterARestart)
{
    ASSERT_TRUE(demo.StartToMenu()) << "the menu did not come; the log:\n" << demo.LogText();
    EXPECT_EQ(demo.WaitForPicture(MenuShows("EN", true)), "") << "the first start: English, the game's cursor";

    ASSERT_TRUE(OpenOptions()) << demo.LogText();
    EXPECT_EQ(demo.WaitForPicture(OptionsShow({"EN", ThumbAt(kFirstMusicVolume), true})), "")
        << "the first player's options";

    ASSERT_TRUE(demo.ClickUntilLogged(kLanguage, "Language RU")) << demo.LogText();
    ASSERT_TRUE(demo.ClickUntilLogged({kMusicClickX, kMusicY}, "Volume OPTIONS_MUSIC_VOLUME")) << demo.LogText();
    ASSERT_TRUE(demo.ClickUntilLogged(kCustomCursor, "Custom cursor off")) << demo.LogText();
    ASSERT_TRUE(demo.ClickUntilLogged(kKeepShape, "Picture shape kept on")) << demo.LogText();
    demo.RestPointer();
    const SOptionsLook changed{"RU", kMusicClickX, false, true};
    EXPECT_EQ(demo.WaitForPicture(OptionsShow(changed)), "") << "the changes are not on screen at once";

    // The menu below takes the language at once too.
    ASSERT_TRUE(demo.PressKeys("Escape"));
    ASSERT_TRUE(demo.WaitForLog("Closed screen Options")) << demo.LogText();
    EXPECT_EQ(demo.WaitForPicture(MenuShows("RU", false)), "");

    ASSERT_EQ(demo.Quit(), 0) << demo.LogText();
    const boost::property_tree::ptree profile = Profile();
    EXPECT_EQ(profile.get<std::string>("GameData.State.demo.language", ""), "RU");
    EXPECT_NEAR(profile.get<float>("GameData.Settings.MusicVolume", -1.0f), VolumeAt(kMusicClickX), 0.02f);
    EXPECT_EQ(profile.get<std::string>("GameData.Settings.CustomCursor", ""), "false");
    EXPECT_EQ(profile.get<std::string>("GameData.Settings.AspectRatio", ""), "true");

    ASSERT_TRUE(demo.StartToMenu()) << "the second start did not reach the menu; the log:\n" << demo.LogText();
    EXPECT_EQ(demo.WaitForPicture(MenuShows("RU", false)), "")
        << "the second start forgot the language or the cursor";
    ASSERT_TRUE(OpenOptions()) << demo.LogText();
    EXPECT_EQ(demo.WaitForPicture(OptionsShow(changed)), "") << "the second start forgot the options";
    EXPECT_EQ(demo.Quit(), 0) << demo.LogText();
}

} // namespace
