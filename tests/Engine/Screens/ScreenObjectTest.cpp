/*
 * Drives a single screen object frame by frame over the test engine and the audio manager, and
 * checks its fades, its destruction and the callback to the screen manager, how focus pauses it
 * and its timer, its lookups of sounds by name and their error lines, how its sounds, music and
 * ambience pause and resume with it, and the listener it lends its widgets. Most tests work on the
 * fixture's screen. Its Frame moves the frame counter on before each Update. The destructor
 * destroys a remaining screen before deleting it. Tests that need playing tracks skip when there
 * is no audio device.
 */
#include "Audio/AmbientSound.h"
#include "Audio/Music.h"
#include "Audio/Sound.h"
#include "Audio/SoundTrack.h"
#include "Audio/MusicTrack.h"
#include "Engine/Object/InputContext.h"
#include "Engine/Screens/ScreenObject.h"
#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/WidgetList.h"
#include "Management/Timer/Timer.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptRegistration.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"
#include "support/TestEngine.h"

#include "Audio/AudioTest.h"

#include <lua.hpp>

#include <memory>
#include <vector>

namespace ZAV::Test {
namespace {

// Counts the virtual Hide, which the end of a fade-out must not call.
class CCountingScreen : public CScreenObject {
public:
    using CScreenObject::CScreenObject;
    // Counts each call, then forwards to the base so that the screen behaves as before; the tests
    // expect the count to stay zero after a fade-out and after ScreenDestroy.
    void Hide() override
    {
        ++hideCalls;
        CScreenObject::Hide();
    }
    int hideCalls = 0;
};

// A screen over the test engine and the audio manager with three generated tones loaded:
// "click" (a sound), "theme" (music) and "wind" (ambience). Frames and time steps are the
// test's own.
class ScreenObjectTest : public AudioTest {
protected:
    ScreenObjectTest()
    {
        // Starting value of the counter that Frame raises by one per step.
        link_.frame = 10;
        // Tracks are loaded only with a device; tests that look them up require one through
        // ZAV_REQUIRE_AUDIO_DEVICE.
        if (HasDevice()) {
            Manager().LoadSound("click", "sounds/tone880short.ogg");
            Manager().LoadMusic("theme", "sounds/tone440.ogg");
            Manager().LoadAmbientSound("wind", "sounds/tone660.ogg");
        }
    }
    ~ScreenObjectTest() override
    {
        // As the object manager would: a screen goes only after Destroy.
        if (screen_)
            screen_->Destroy();
        // Deleting a screen that was not destroyed logs an assertion line for each sound list
        // still holding objects, as AScreenDeletedWithoutDestroy shows.
        screen_.reset();
    }

    CCountingScreen& Screen() { return *screen_; }
    // One frame of the screen: the engine's frame counter moves on, so deferred starts come due.
    void Frame(float dt)
    {
        ++link_.frame;
        InputContext input;
        screen_->Update(dt, input);
    }

    CTestEngine engine_;
    // A fresh screen named "Menu" for each test, which the script test reads back through GetName.
    std::unique_ptr<CCountingScreen> screen_ = std::make_unique<CCountingScreen>("Menu");
};

TEST_F(ScreenObjectTest, FadeInRunsFromTheCurrentOpacityAtTheMultipliersSpeed)
{
    struct SCase {
        float multiplier;
        float startOpacity;
        std::vector<float> steps;
        float opacityAfterFirst; // after the first step
        int stepsUntilIdle;
    };
    // Opacity moves by the multiplier per second: at 2 from 0.5, 0.125 s gives 0.75 and a second
    // step reaches 1, so showing ends after 2 steps; at 1 from 0, the steps 0.5, 0.25 and 0.25 end
    // after 3; the multiplier 0 jumps to full in one step; -1 keeps 1, so 0.5 + 0.25 = 0.75 and
    // then 1.
    const std::vector<SCase> cases = {
        {2.0f, 0.5f, {0.125f, 0.125f, 0.125f}, 0.75f, 2},
        {1.0f, 0.0f, {0.5f, 0.25f, 0.25f}, 0.5f, 3},
        {2.0f, 1.0f, {0.125f}, 1.0f, 1},
        {0.0f, 0.0f, {0.001f}, 1.0f, 1},
        // Refused: fades backwards would never end; the multiplier 1 it had stays.
        {-1.0f, 0.5f, {0.25f, 0.25f, 0.25f, 0.25f}, 0.75f, 2},
    };
    for (const SCase& fade : cases) {
        SCOPED_TRACE(fade.multiplier);
        screen_ = std::make_unique<CCountingScreen>("Fade");
        Screen().SetFadeSpeedMultiplier(fade.multiplier);
        Screen().SetOpacity(fade.startOpacity);
        Screen().ScreenShow();
        EXPECT_TRUE(Screen().IsScreenShowing());
        // Stays -1 if the fade never ends, which fails the check below; otherwise it holds the
        // count of the first step after which showing had stopped.
        int idleAfter = -1;
        for (std::size_t i = 0; i < fade.steps.size(); ++i) {
            Frame(fade.steps[i]);
            if (i == 0) {
                EXPECT_FLOAT_EQ(Screen().GetOpacity(), fade.opacityAfterFirst);
            }
            if (idleAfter < 0 && !Screen().IsScreenShowing())
                idleAfter = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(idleAfter, fade.stepsUntilIdle);
        // Every case ends its fade, so each one checks that the opacity ends at full.
        if (fade.stepsUntilIdle > 0) {
            EXPECT_FLOAT_EQ(Screen().GetOpacity(), 1.0f);
        }
    }
}

TEST_F(ScreenObjectTest, FadeOutEndsHiddenAndPausedWithoutTheVirtualHide)
{
    // From full opacity at 4 per second, a 0.125 s frame takes off 0.5: half after the first
    // frame, zero after the second, which is where the fade ends.
    Screen().SetFadeSpeedMultiplier(4.0f);
    Screen().ScreenHide();
    EXPECT_TRUE(Screen().IsScreenHiding());
    Frame(0.125f);
    EXPECT_FLOAT_EQ(Screen().GetOpacity(), 0.5f);
    EXPECT_FALSE(Screen().IsHidden());
    Frame(0.125f);
    EXPECT_FALSE(Screen().IsScreenHiding());
    EXPECT_TRUE(Screen().IsHidden());
    EXPECT_TRUE(Screen().IsPaused());
    EXPECT_EQ(Screen().hideCalls, 0);
    EXPECT_FALSE(Screen().IsDestroyed());

    // Shown again from the bottom, and a fade-in reverses a running fade-out.
    Screen().ScreenShow();
    EXPECT_FALSE(Screen().IsHidden());
    EXPECT_FALSE(Screen().IsPaused());
    // Starting from 0 after the fade-out, one 0.125 s frame at 4 per second gives 0.5.
    Frame(0.125f);
    EXPECT_FLOAT_EQ(Screen().GetOpacity(), 0.5f);
    Screen().ScreenHide();
    // The plain Show also turns a running fade-out back into a fade-in.
    Screen().Show();
    EXPECT_TRUE(Screen().IsScreenShowing());
    EXPECT_FALSE(Screen().IsScreenHiding());
}

TEST_F(ScreenObjectTest, ScreenDestroyEndsInDestroyAndTellsTheScreenManager)
{
    std::vector<CScreenObject*> told;
    Screen().SetOnDestroyCallback([&told](CScreenObject* screen) { told.push_back(screen); });
    // With the multiplier 0, the fade-out finishes on the next frame however short it is, here
    // 0.01 s.
    Screen().SetFadeSpeedMultiplier(0.0f);
    Screen().ScreenDestroy();
    EXPECT_TRUE(Screen().IsDestroy());
    EXPECT_TRUE(Screen().IsScreenHiding());
    Screen().OnFocusLost();
    EXPECT_FALSE(Screen().IsPaused()) << "a screen on its way out is not stopped by focus loss";
    // The callback waits for the end of the fade, not for the call to ScreenDestroy.
    EXPECT_TRUE(told.empty());
    Frame(0.01f);
    EXPECT_TRUE(Screen().IsDestroyed());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front(), &Screen());
    EXPECT_EQ(Screen().hideCalls, 0);
}

TEST_F(ScreenObjectTest, FocusStopsAndStartsTheScreenAndItsTimerRunsWithIt)
{
    int runs = 0;
    Screen().GetTimer()->AddCallback([&runs] { ++runs; }, 0.5f, 0.5f);
    // The timer list is paused directly, with the screen itself still running.
    Screen().GetTimer()->paused_ = true;
    for (int i = 0; i < 4; ++i)
        Frame(0.25f);
    EXPECT_EQ(runs, 0) << "a paused timer list stands still";
    Screen().GetTimer()->paused_ = false;
    for (int i = 0; i < 4; ++i)
        Frame(0.25f);
    // At least one run is required, not an exact count, over the four 0.25 s frames.
    EXPECT_GE(runs, 1);
    Screen().OnFocusLost();
    EXPECT_TRUE(Screen().IsPaused());
    Screen().OnFocusGained();
    EXPECT_FALSE(Screen().IsPaused());
}

TEST_F(ScreenObjectTest, SoundLookupsByExactNameReportWhatIsMissing)
{
    CSound* first = Screen().CreateSound("click");
    CSound* second = Screen().CreateSound("click");
    // Each creation gives a new object even for the same name; GetSound finds the first.
    EXPECT_NE(first, second);
    EXPECT_EQ(Screen().GetSound("click"), first);
    EXPECT_TRUE(Screen().HasSound("click"));
    // Lookups are by exact, case-sensitive name, and only within their own kind.
    EXPECT_FALSE(Screen().HasSound("Click"));
    EXPECT_FALSE(Screen().HasMusic("click"));
    // The baseline lets only the three failed lookups below count.
    const std::size_t errorsBefore = ErrorLineCount(log_.Text());
    EXPECT_EQ(Screen().GetSound("Click"), nullptr);
    // "wind" and "theme" are loaded in the manager, but this screen never created them, so the
    // lookup fails and logs an error.
    EXPECT_EQ(Screen().GetAmbientSound("wind"), nullptr);
    EXPECT_EQ(Screen().GetMusic("theme"), nullptr);
    EXPECT_EQ(ErrorLineCount(log_.Text()), errorsBefore + 3);
    EXPECT_TRUE(log_.Contains("Engine\\Screens\\ScreenObject("));
    EXPECT_TRUE(log_.Contains("Click - sound with this name isn't exists."));
    EXPECT_TRUE(log_.Contains("wind - ambient sound with this name isn't exists."));
    EXPECT_TRUE(log_.Contains("theme - music with this name isn't exists."));
    Screen().DestroySounds();
    EXPECT_FALSE(Screen().HasSound("click"));
    // A null pointer is accepted; the test only requires the call to return.
    Screen().DestroySound(nullptr);
}

// Only a screen deleted without Destroy still holds sound objects: the check says so, and the
// objects go with the screen.
TEST_F(ScreenObjectTest, AScreenDeletedWithoutDestroyReportsTheSoundsItStillHolds)
{
    Screen().CreateSound("click");
    Screen().CreateMusic("theme");
    const std::size_t errorsBefore = ErrorLineCount(log_.Text());
    screen_.reset();
    // One line for each non-empty list: sounds and musics, and no line for the empty ambience
    // list.
    EXPECT_EQ(ErrorLineCount(log_.Text()), errorsBefore + 2);
    EXPECT_TRUE(log_.Contains("Assertion failed: (sounds_.empty())"));
    EXPECT_TRUE(log_.Contains("Assertion failed: (musics_.empty())"));
    EXPECT_FALSE(log_.Contains("ambientSounds_.empty()"));
}

TEST_F(ScreenObjectTest, MusicPausesWithTheScreenAndResumesWithIt)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    CMusicTrack* theme = Manager().FindMusicTrack("theme");
    CSoundTrack* click = Manager().FindSoundTrack("click");
    CMusic* music = Screen().CreateMusic("theme");
    CSound* sound = Screen().CreateSound("click");
    music->PlayMusic(false);
    sound->PlaySoundCyclic();
    // The frame lets the started tracks begin before the asserts.
    Frame(0.01f);
    ASSERT_TRUE(theme->IsPlaying());
    ASSERT_TRUE(click->IsPlaying());

    // Hiding pauses at once, not at the end of the fade.
    Screen().ScreenHide();
    EXPECT_FALSE(theme->IsPlaying());
    EXPECT_FALSE(click->IsPlaying());
    // Two half-second frames end the fade-out; the screen is then paused and the music stays
    // silent.
    Frame(0.5f);
    Frame(0.5f);
    EXPECT_TRUE(Screen().IsPaused());
    EXPECT_FALSE(theme->IsPlaying());

    Screen().ScreenShow();
    EXPECT_TRUE(theme->IsPlaying());
    EXPECT_TRUE(click->IsPlaying());
    // Nothing is remembered any more: a second resume of the children starts nothing.
    music->Pause();
    Screen().GoChildren();
    EXPECT_FALSE(theme->IsPlaying());
}

TEST_F(ScreenObjectTest, StoppingTheScreenSilencesSoundsAndAmbienceButNotTheMusic)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    CMusicTrack* theme = Manager().FindMusicTrack("theme");
    CSoundTrack* click = Manager().FindSoundTrack("click");
    Screen().CreateMusic("theme")->PlayMusic(false);
    Screen().CreateSound("click")->PlaySoundCyclic();
    CAmbientSound* wind = Screen().CreateAmbientSound("wind");
    wind->PlayAmbientSound(false);
    Frame(0.01f);
    ASSERT_TRUE(click->IsPlaying());
    ASSERT_TRUE(wind->IsPlaying());

    // Stop pauses the sounds and the ambience but leaves the music playing; Go restarts both.
    Screen().Stop();
    EXPECT_FALSE(click->IsPlaying());
    EXPECT_FALSE(wind->IsPlaying());
    EXPECT_TRUE(theme->IsPlaying());
    Screen().Go();
    EXPECT_TRUE(click->IsPlaying());
    EXPECT_TRUE(wind->IsPlaying());
}

TEST_F(ScreenObjectTest, ASoundPausedByItsScriptStaysPausedWhenTheScreenGoesOn)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    CSoundTrack* click = Manager().FindSoundTrack("click");
    CSound* sound = Screen().CreateSound("click");
    sound->PlaySoundCyclic();
    Frame(0.01f);
    // Paused by the sound itself before the hide, so the screen did not pause it and does not
    // resume it on ScreenShow.
    sound->PauseSound();
    Screen().ScreenHide();
    Screen().ScreenShow();
    EXPECT_FALSE(click->IsPlaying());
}

// A sound deleted while the screen keeps it paused leaves the paused list: showing the screen
// again must not reach the deleted object (the sanitizer build sees any such use).
TEST_F(ScreenObjectTest, ASoundDestroyedWhileTheScreenIsPausedIsNotResumed)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    CSoundTrack* click = Manager().FindSoundTrack("click");
    CSound* sound = Screen().CreateSound("click");
    sound->PlaySoundCyclic();
    Screen().CreateAmbientSound("wind")->PlayAmbientSound(false);
    Screen().CreateMusic("theme")->PlayMusic(false);
    Frame(0.01f);
    Screen().ScreenHide();
    // Each removal during the pause must also drop the object from the paused list that ScreenShow
    // walks.
    Screen().DestroySound(sound);
    Screen().DestroyAmbientSounds();
    Screen().DestroyMusics();
    EXPECT_FALSE(Screen().HasSound("click"));
    EXPECT_FALSE(Screen().HasAmbientSound("wind"));
    Screen().ScreenShow();
    EXPECT_FALSE(click->IsPlaying());
}

TEST_F(ScreenObjectTest, DestroyingAnotherScreensSoundResetsItsVolumeButDeletesNothing)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    CSoundTrack* click = Manager().FindSoundTrack("click");
    // A local screen: Destroy below empties its lists before its destructor runs, so no assertion
    // lines are logged.
    CScreenObject other("Other");
    CSound* foreign = other.CreateSound("click");
    const float initial = click->GetTargetVolume();
    foreign->TurnVolumeTo(initial / 2.0f);
    // A sound that belongs to another screen only gets its track's target volume reset to the
    // starting value; it stays with its owner.
    Screen().DestroySound(foreign);
    EXPECT_FLOAT_EQ(click->GetTargetVolume(), initial);
    EXPECT_TRUE(other.HasSound("click"));
    other.Destroy();
    EXPECT_FALSE(other.HasSound("click"));
}

TEST_F(ScreenObjectTest, ADestroyedScreenLeavesNoListenerOnItsWidgets)
{
    CWidgetObject* widget = CreateWidget(&Screen());
    CButtonObject* button = CreateButton(nullptr, nullptr, nullptr, "OK", &Screen());
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(button, nullptr);
    // Creating a widget or button with the screen as parent makes the screen its listener.
    EXPECT_EQ(widget->GetListener(), static_cast<IWidgetListener*>(&Screen()));
    EXPECT_EQ(button->GetListener(), static_cast<IWidgetListener*>(&Screen()));
    Screen().Destroy();
    screen_.reset();
    // After the screen is destroyed and deleted, the widgets still exist, and no widget keeps a
    // pointer to it.
    EXPECT_EQ(widget->GetListener(), nullptr);
    EXPECT_EQ(button->GetListener(), nullptr);
}

// Scripts pass a screen wherever a widget or a button wants its listener.
TEST_F(ScreenObjectTest, ScriptsUseTheScreenAsAWidgetAndAsItsWidgetsListener)
{
    // A fresh Lua state with the engine's bindings and script classes; the screen goes in as
    // CScreenObject*, the type scripts pass as parent and listener.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Lua::Open(L);
    RegisterScriptClasses(L);
    Lua::SetGlobal(L, "screen", static_cast<CScreenObject*>(&Screen()));
    RunScript(L, R"(
        widget = CreateWidget(screen)
        button = CreateButton(nil, nil, nil, "OK", screen)
        screen:SetFadeSpeedMultiplier(2)
        screen:SetOpacity(0.5)
        screen:ScreenShow()
        showing = screen:IsScreenShowing()
        name = screen:GetName()
        sound = screen:CreateSound("click")
        found = screen:GetSound("click") == sound and screen:HasSound("click")
        screen:DestroySound(sound)
        gone = not screen:HasSound("click"))");
    EXPECT_EQ(GlobalText(L, "showing"), "true");
    EXPECT_EQ(GlobalText(L, "name"), "Menu");
    EXPECT_EQ(GlobalText(L, "found"), "true");
    EXPECT_EQ(GlobalText(L, "gone"), "true");
    EXPECT_FLOAT_EQ(Screen().GetFadeSpeedMultiplier(), 2.0f);
    // At 2 per second from 0.5, two 0.125 s frames reach full opacity and end the fade-in, as in
    // the first case of the fade table.
    Frame(0.125f);
    Frame(0.125f);
    EXPECT_FALSE(Screen().IsScreenShowing());
    int listening = 0;
    // Walks the global widget list and counts only the widgets whose listener is this screen: the
    // widget and the button the script created.
    for (CWidgetObject* widget : widgetList)
        listening += widget->GetListener() == static_cast<IWidgetListener*>(&Screen()) ? 1 : 0;
    EXPECT_EQ(listening, 2);
    Lua::Close(L);
}

} // namespace
} // namespace ZAV::Test
