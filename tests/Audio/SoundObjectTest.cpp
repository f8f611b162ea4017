/*
 * Tests the wrappers CSound, CMusic and CAmbientSound, which refer to tracks by name in the
 * fixture's manager. Sounds and ambient sounds queue a start and pass it to their track in the
 * first Update after link_.frame has moved on, while music starts on the call itself. Each object
 * keeps its own volume target, fade rate and looping, and answers with defaults when its track is
 * missing or removed. On destruction an object stops or fades the track it drove. The last test
 * binds objects into Lua and checks that a deleted one becomes a script error.
 */
#include "Audio/AmbientSound.h"
#include "Audio/Music.h"
#include "Audio/Sound.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "support/ScriptTesting.h"

#include "AudioTest.h"

#include <gmock/gmock.h>

namespace ZAV::Test {
namespace {

class SoundObjectTest : public AudioTest {
protected:
    // Skips without a device, loads one track of each kind, and sets frame 10 so the tests can
    // step it with NextFrame.
    void SetUp() override
    {
        if (!HasDevice())
            GTEST_SKIP() << "no audio device";
        ASSERT_TRUE(Manager().LoadSound("click", "sounds/tone880short.ogg"));
        ASSERT_TRUE(Manager().LoadMusic("theme", "sounds/tone440.ogg"));
        ASSERT_TRUE(Manager().LoadAmbientSound("wind", "sounds/tone660.ogg"));
        link_.frame = 10;
    }
    void NextFrame() { ++link_.frame; }
};

TEST_F(SoundObjectTest, PlaySoundStartsInTheNextFrame)
{
    CSound sound("click");
    CSoundTrack* track = Manager().FindSoundTrack("click");
    // IsPlaying already reports the pending start, while an Update in the same frame leaves the
    // track silent.
    sound.PlaySound();
    EXPECT_TRUE(sound.IsPlaying());
    sound.Update(0.01f);
    EXPECT_FALSE(track->IsPlaying());
    NextFrame();
    sound.Update(0.01f);
    EXPECT_TRUE(track->IsPlaying());
    EXPECT_FALSE(sound.IsStartPending());
}

TEST_F(SoundObjectTest, PauseSoundInTheSameFrameStartsNothingUntilPlayedAgain)
{
    CSound sound("click");
    CSoundTrack* track = Manager().FindSoundTrack("click");
    sound.PlaySound();
    // Pausing in the frame of the request drops it: three later frames start nothing, Resume does
    // not bring it back, and only a new PlaySound does.
    sound.PauseSound();
    for (int i = 0; i < 3; ++i) {
        NextFrame();
        sound.Update(0.01f);
    }
    sound.Resume();
    EXPECT_FALSE(track->IsPlaying());
    EXPECT_FALSE(sound.IsPlaying());
    sound.PlaySound();
    NextFrame();
    sound.Update(0.01f);
    EXPECT_TRUE(track->IsPlaying());
}

TEST_F(SoundObjectTest, CyclicSoundLoopsAndComesBackWhenStoppedFromOutside)
{
    CSound sound("click");
    CSoundTrack* track = Manager().FindSoundTrack("click");
    sound.PlaySoundCyclic();
    NextFrame();
    sound.Update(0.01f);
    EXPECT_TRUE(track->GetLoop());
    ASSERT_TRUE(track->IsPlaying());
    // The stream is stopped from outside the object, and the next Update of a cyclic sound starts
    // it again.
    track->GetStream().stop();
    sound.Update(0.01f);
    EXPECT_TRUE(track->IsPlaying());
    EXPECT_FLOAT_EQ(track->GetFadeLevel(), 0.999f);
}

TEST_F(SoundObjectTest, OwnerPauseAndResumeOfASound)
{
    CSound sound("click");
    CSoundTrack* track = Manager().FindSoundTrack("click");
    sound.PlaySoundCyclic();
    NextFrame();
    sound.Update(0.01f);
    // Pause holds across Update; only Resume starts the track again.
    sound.Pause();
    EXPECT_FALSE(track->IsPlaying());
    sound.Update(0.01f);
    EXPECT_FALSE(track->IsPlaying());
    sound.Resume();
    EXPECT_TRUE(track->IsPlaying());
}

TEST_F(SoundObjectTest, MusicPlaysLoopingAndNoLongerLoopsAfterPauseAndResume)
{
    CMusic music("theme");
    CMusicTrack* track = Manager().FindMusicTrack("theme");
    // Music starts on the call and loops because of true. It asks for no end notification and does
    // not become the manager's current music.
    music.PlayMusic(true);
    EXPECT_TRUE(track->IsPlaying());
    EXPECT_TRUE(track->GetLoop());
    EXPECT_FALSE(track->GetNotifyOnEnd());
    EXPECT_EQ(Manager().GetCurrentMusicTrackName(), "");
    music.Pause();
    EXPECT_FALSE(track->IsPlaying());
    // After Resume the track plays on but no longer loops.
    music.Resume();
    EXPECT_TRUE(track->IsPlaying());
    EXPECT_FALSE(track->GetLoop());
}

TEST_F(SoundObjectTest, AmbientSoundStillWantedCancelsAFadeOut)
{
    CAmbientSound ambient("wind");
    CAmbientSoundTrack* track = Manager().FindAmbientSoundTrack("wind");
    ambient.PlayAmbientSound(true);
    EXPECT_FALSE(track->IsPlaying());
    NextFrame();
    ambient.Update(0.01f);
    EXPECT_TRUE(track->IsPlaying());
    EXPECT_TRUE(track->GetLoop());
    // The object's next Update turns a fade-out started through the manager into a fade-in while
    // the object still wants the sound. The object's own stop is obeyed.
    Manager().StopAmbientSound("wind", true);
    EXPECT_TRUE(track->IsFadingOut());
    ambient.Update(0.01f);
    EXPECT_FALSE(track->IsFadingOut());
    EXPECT_TRUE(track->IsFadingIn());

    ambient.StopAmbientSound(true);
    ambient.Update(0.01f);
    EXPECT_TRUE(track->IsFadingOut());
}

TEST_F(SoundObjectTest, VolumeQueriesReadTheTargetAndNamesNotLoadedGiveDefaults)
{
    CSound sound("click");
    // The object reports its target, 0.2, while the track still reads 1.0 until updates glide it.
    // The rate 0 is raised to 0.01.
    sound.TurnVolumeTo(0.2f);
    EXPECT_FLOAT_EQ(sound.GetVolume(), 0.2f);
    EXPECT_FLOAT_EQ(Manager().FindSoundTrack("click")->GetVolume(), 1.0f);
    sound.SetFadingRate(0.0f);
    EXPECT_FLOAT_EQ(sound.GetFadingRate(), 0.01f);

    link_.fullyInitialized = true;
    // With lookups logging, just constructing an object for an unknown name logs.
    CSound missing("nothing");
    CMusic missingMusic("nothing");
    EXPECT_TRUE(log_.Contains("nothing - hasn't been previously loaded."));
    missing.PlaySound();
    NextFrame();
    missing.Update(0.01f);
    EXPECT_FALSE(missing.IsPlaying());
    EXPECT_FLOAT_EQ(missing.GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(missing.GetFadingRate(), 1.0f);
    EXPECT_FLOAT_EQ(missing.GetDuration(), 0.0f);
    EXPECT_FALSE(missingMusic.IsFading());
    // The cyclic flag is kept on the object even without a track.
    missing.SetCyclic(true);
    EXPECT_TRUE(missing.IsCyclic());
}

TEST_F(SoundObjectTest, RemovedTrackTurnsTheObjectIntoANoOp)
{
    CSound sound("click");
    CMusic music("theme");
    sound.PlaySoundCyclic();
    music.PlayMusic(false);
    // Both tracks are removed while their objects live, so every later call is a no-op.
    Manager().RemoveSound("click");
    Manager().RemoveMusic("theme");
    NextFrame();
    sound.Update(0.01f);
    sound.StopSound();
    sound.SetVolume(0.3f);
    music.Pause();
    music.Resume();
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FLOAT_EQ(music.GetDuration(), 0.0f);
}

TEST_F(SoundObjectTest, DestroyedObjectsStopOrFadeTheirTracks)
{
    CSoundTrack* click = Manager().FindSoundTrack("click");
    CMusicTrack* theme = Manager().FindMusicTrack("theme");
    {
        CSound sound("click");
        CMusic music("theme");
        sound.PlaySound();
        NextFrame();
        sound.Update(0.01f);
        music.PlayMusic(false);
        ASSERT_TRUE(click->IsPlaying());
    }
    EXPECT_FALSE(click->IsPlaying());
    EXPECT_TRUE(theme->IsFading());
    EXPECT_TRUE(theme->IsFadingOut());
}

TEST_F(SoundObjectTest, ScriptsCallTheObjectsAndAGoneObjectIsAScriptError)
{
    CScriptManager scripts;
    scripts.InitScripts({});
    lua_State* L = scripts.GetState();
    auto sound = std::make_unique<CSound>("click");
    CAmbientSound ambient("wind");
    // The globals hold raw pointers; after sound.reset, calls through the Lua global sound raise
    // "has been destroyed".
    Lua::SetGlobal(L, "sound", sound.get());
    Lua::SetGlobal(L, "ambient", &ambient);
    RunScript(L, R"lua(
        sound:PlaySoundCyclic()
        sound:TurnVolumeTo(0.25)
        name = sound:GetName()
        cyclic = sound:IsCyclic()
        volume = sound:GetVolume()
        ambient:PlayAmbientSound(false)
        pending = ambient:IsPlaying()
        duration = math.floor(ambient:GetDuration() * 10 + 0.5)
    )lua");
    EXPECT_EQ(GlobalText(L, "name"), "click");
    EXPECT_EQ(GlobalText(L, "cyclic"), "true");
    EXPECT_EQ(GlobalText(L, "volume"), "0.25");
    EXPECT_EQ(GlobalText(L, "pending"), "true");
    // The 1.5 s duration gives floor(15 + 0.5) = 15. pending is true because ambient's start waits
    // for the next frame.
    EXPECT_EQ(GlobalText(L, "duration"), "15");

    sound.reset();
    ASSERT_EQ(luaL_loadstring(L, "sound:PlaySound()"), 0);
    EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_THAT(lua_tostring(L, -1), testing::HasSubstr("has been destroyed"));
    lua_pop(L, 1);
}

} // namespace
} // namespace ZAV::Test
