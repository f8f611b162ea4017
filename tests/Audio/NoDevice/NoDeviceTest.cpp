// The audio module on a machine without an output device: OpenAL Soft is given no driver at
// all, before anything opens it.
#include "Audio/AmbientSound.h"
#include "Audio/AudioTest.h"
#include "Audio/Music.h"
#include "Audio/Sound.h"
#include "Scripting/ScriptManager.h"
#include "support/ScriptTesting.h"

#include <cstdlib>

namespace ZAV::Test {
namespace {

// Set during static initialisation, before any fixture opens the library; the test asserts on the
// result instead of assuming it.
const bool noDriver = setenv("ALSOFT_DRIVERS", "none", 1) == 0;

using NoAudioDevice = AudioTest;

TEST_F(NoAudioDevice, EveryCallWorksSilentlyAndLoadsSucceed)
{
    ASSERT_TRUE(noDriver);
    CAudioManager& am = Manager();
    EXPECT_FALSE(am.IsDevicePresent());
    EXPECT_TRUE(log_.Contains("Warning: Audio library: Failed to open the audio device")) << log_.Text();
    // Loads return true even for a missing file, yet nothing is registered, so every IsLoaded
    // check below is false.
    EXPECT_TRUE(am.LoadMusic("theme", "sounds/tone440.ogg"));
    EXPECT_TRUE(am.LoadAmbientSound("wind", "sounds/missing.ogg"));
    EXPECT_TRUE(am.LoadSound("click", "sounds/tone880short.ogg"));
    EXPECT_TRUE(am.LoadVoiceSound("line", "sounds/tone660.ogg"));
    EXPECT_FALSE(am.IsMusicLoaded("theme"));
    EXPECT_FALSE(am.IsAmbientSoundLoaded("wind"));
    EXPECT_FALSE(am.IsSoundLoaded("click"));

    // Lookups now log, yet every call below on an unknown name must log no error, which is checked
    // at the end.
    link_.fullyInitialized = true;
    am.PlayMusic("theme", true);
    am.PlayAmbientSound("wind", true);
    am.PlaySound("click");
    am.PlaySoundCyclic("click");
    am.StopSound("click");
    am.StopAmbientSound("wind", false);
    am.StopMusic("theme", false);
    am.SetMusicTrackVolume("theme", 0.5f);
    am.RemoveMusic("theme");
    am.SetCurrentMusicTrackPosition(1.0f);
    am.SetCurrentMusicTrackPitch(2.0f);
    am.SetCurrentMusicCyclic(true);
    EXPECT_EQ(am.FindMusicTrack("theme"), nullptr);
    EXPECT_FALSE(am.IsCurrentMusicTrackPlaying());
    EXPECT_FLOAT_EQ(am.GetCurrentMusicTrackDuration(), 0.0f);
    EXPECT_FLOAT_EQ(am.GetCurrentMusicTrackPitch(), 0.0f);

    // Channel volumes still glide without a device: 0.5 plus the rate 0.2 over one unit gives 0.7,
    // and a paused Update holds that value.
    am.TurnMusicVolumeTo(1.0f);
    am.Update(1.0f);
    EXPECT_FLOAT_EQ(am.GetMusicVolume(), 0.7f);
    am.PauseAll();
    EXPECT_TRUE(am.IsPaused());
    am.Update(1.0f);
    EXPECT_FLOAT_EQ(am.GetMusicVolume(), 0.7f);
    am.ResumeAll();
    EXPECT_FALSE(am.IsPaused());
    EXPECT_FALSE(log_.Contains("Error"));
}

TEST_F(NoAudioDevice, SoundObjectsFindNoTracks)
{
    CSound sound("click");
    CMusic music("theme");
    CAmbientSound ambient("wind");
    sound.PlaySound();
    music.PlayMusic(true);
    ambient.PlayAmbientSound(true);
    ++link_.frame;
    sound.Update(0.1f);
    music.Update(0.1f);
    ambient.Update(0.1f);
    sound.Pause();
    sound.Resume();
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FALSE(ambient.IsPlaying());
    // With no track, the objects answer volume 0, fading rate 1 and duration 0.
    EXPECT_FLOAT_EQ(music.GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(music.GetFadingRate(), 1.0f);
    EXPECT_FLOAT_EQ(sound.GetDuration(), 0.0f);
}

TEST_F(NoAudioDevice, ScriptsUseAMAsUsual)
{
    CScriptManager scripts;
    scripts.InitScripts({});
    Manager().InitScriptHooks();
    // The end-function hook is registered without a device too.
    EXPECT_TRUE(Manager().HasMusicEndCallback());
    RunScript(scripts.GetState(), R"lua(
        loaded = AM:LoadMusic("theme", "sounds/tone440.ogg")
        present = AM:IsMusicLoaded("theme")
        AM:PlayMusic("theme", true)
        AM:SetMusicVolumeRatio(2)
        ratio = AM:GetMusicVolumeRatio()
        position = AM:GetCurrentMusicTrackPosition()
    )lua");
    EXPECT_EQ(GlobalText(scripts.GetState(), "loaded"), "true");
    // Lua sees the load as true while the name stays unknown, and the position query answers 0.
    EXPECT_EQ(GlobalText(scripts.GetState(), "present"), "false");
    EXPECT_EQ(GlobalText(scripts.GetState(), "ratio"), "2");
    EXPECT_EQ(GlobalText(scripts.GetState(), "position"), "0");
}

} // namespace
} // namespace ZAV::Test
