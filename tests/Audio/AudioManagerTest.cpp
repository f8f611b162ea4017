/*
 * Exercises the audio manager through the AudioTest fixture: channel volumes with their clamping,
 * gliding and settings file, loading tracks by name from disk or from an attached pack, logging
 * for bad files and unknown names, the current music track, and pausing for focus loss or the
 * background. Tests that start with ZAV_REQUIRE_AUDIO_DEVICE are skipped where no device opens,
 * while the volume tests run without one. Time moves only through explicit Update calls, or
 * WaitUntil polls that call Update, so each fade below can be traced in whole steps. The last
 * group builds a Lua state and drives the same manager through the global AM.
 */
#include "Audio/AudioScript.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Strings/StringUtils.h"
#include "core/nrePackWriter.h"
#include "support/ProcessThreads.h"
#include "support/ScriptTesting.h"

#include "AudioTest.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

namespace ZAV::Test {
namespace {

using AudioManagerTest = AudioTest;

// Counts occurrences of part in text, overlapping ones included, because each search restarts one
// character after the previous hit.
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(AudioManagerTest, ChannelSettersClampVolumesAndFadeRatesButNotRatios)
{
    CAudioManager& am = Manager();
    // Defaults read before any setter: music fades at 0.2 and voice sounds at 0.5 per unit of
    // Update time.
    EXPECT_FLOAT_EQ(am.GetMusicFadeRate(), 0.2f);
    EXPECT_FLOAT_EQ(am.GetVoiceSoundFadeRate(), 0.5f);
    am.SetMusicVolume(1.5f);
    am.SetSoundVolume(-1.0f);
    // The ratio is stored as given, 3.0, while volumes are clamped to 0..1 and the fade rate is
    // raised to at least 0.01, as the checks below show.
    am.SetMusicVolumeRatio(3.0f);
    am.SetMusicFadeRate(0.0f);
    // Turning to 7 clamps only the target, to 1; the current ambient volume stays at its 0.5
    // default until Update moves it.
    am.TurnAmbientSoundVolumeTo(7.0f);
    EXPECT_FLOAT_EQ(am.GetMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(am.GetMusicTargetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(am.GetSoundVolume(), 0.0f);
    EXPECT_FLOAT_EQ(am.GetMusicVolumeRatio(), 3.0f);
    // The gain reads 3 with volume 1 and the unclamped ratio 3, so the ratio can push the channel
    // gain above 1.
    EXPECT_FLOAT_EQ(am.GetMusicChannelGain(), 3.0f);
    EXPECT_FLOAT_EQ(am.GetMusicFadeRate(), 0.01f);
    EXPECT_FLOAT_EQ(am.GetAmbientSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(am.GetAmbientSoundTargetVolume(), 1.0f);
}

TEST_F(AudioManagerTest, ChannelVolumeGlidesToItsTargetAndStandsStillWhilePaused)
{
    CAudioManager& am = Manager();
    // Music starts at 0.5 and glides at 0.2 per unit, so reaching 1.0 takes 2.5, that is 25
    // updates of 0.1. After 24 it is near 0.98, and after 26 it has stopped at the target instead
    // of passing it.
    am.TurnMusicVolumeTo(1.0f);
    for (int i = 0; i < 24; ++i)
        am.Update(0.1f);
    EXPECT_LT(am.GetMusicVolume(), 1.0f);
    am.Update(0.1f);
    am.Update(0.1f);
    EXPECT_FLOAT_EQ(am.GetMusicVolume(), 1.0f);

    am.TurnSoundVolumeTo(0.0f);
    // While paused, a full unit of Update leaves sound at 0.5. After resuming, half a unit at rate
    // 0.5 takes it from 0.5 to 0.25 on its way to 0.
    am.PauseAll();
    am.Update(1.0f);
    EXPECT_FLOAT_EQ(am.GetSoundVolume(), 0.5f);
    am.ResumeAll();
    am.Update(0.5f);
    EXPECT_FLOAT_EQ(am.GetSoundVolume(), 0.25f);
}

TEST_F(AudioManagerTest, ChannelVolumesComeFromTheSettingsFile)
{
    // Values are JSON strings; "3" clamps to 1 and "-1" to 0, and the ambient channel, absent from
    // the file, keeps 0.5.
    folder_.Write("Players/config.json",
                  R"({"Configuration":{"MusicVolume":"0.8","SoundVolume":"3","VoiceSoundVolume":"-1"}})");
    // The platform's ini-file state has to point at this file before LoadChannelVolumes runs.
    nre_->System_SetStateWString(nreWStringState::IniFile,
                                 ToWideString((folder_ / "Players/config.json").string()));
    Manager().LoadChannelVolumes();
    EXPECT_FLOAT_EQ(Manager().GetMusicVolume(), 0.8f);
    // Loading sets the current value and the target alike, so no glide follows.
    EXPECT_FLOAT_EQ(Manager().GetMusicTargetVolume(), 0.8f);
    EXPECT_FLOAT_EQ(Manager().GetAmbientSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(Manager().GetSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Manager().GetVoiceSoundVolume(), 0.0f);
}

TEST_F(AudioManagerTest, LoadingKeepsTheFirstTrackOfAName)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    CAudioManager& am = Manager();
    // A second load under a taken name still returns true but keeps the first track: the duration
    // stays at tone440's 1.5 instead of the short tone's.
    EXPECT_TRUE(am.LoadMusic("theme", "sounds/tone440.ogg"));
    EXPECT_TRUE(am.LoadMusic("theme", "sounds/tone880short.ogg"));
    // The same name in another channel, and a voice sound named like a sound, leave each count at
    // 1 and click still on the 0.25 s tone.
    EXPECT_TRUE(am.LoadAmbientSound("theme", "sounds/tone660.ogg"));
    EXPECT_TRUE(am.LoadSound("click", "sounds/tone880short.ogg"));
    EXPECT_TRUE(am.LoadVoiceSound("click", "sounds/tone440.ogg"));
    EXPECT_EQ(am.GetMusicCount(), 1u);
    EXPECT_EQ(am.GetAmbientSoundCount(), 1u);
    EXPECT_EQ(am.GetSoundCount(), 1u);
    EXPECT_NEAR(am.FindMusicTrack("theme")->GetDuration(), 1.5f, 0.01f);
    EXPECT_NEAR(am.FindSoundTrack("click")->GetDuration(), 0.25f, 0.01f);
    EXPECT_TRUE(am.IsSoundLoaded("click"));
    // The second removal of the same name is a no-op and logs no error.
    am.RemoveSound("click");
    am.RemoveSound("click");
    EXPECT_FALSE(am.IsSoundLoaded("click"));
    EXPECT_FALSE(log_.Contains("Error"));
}

TEST_F(AudioManagerTest, BadFilesTakeTheErrorPathWithoutACrash)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    const std::string tone = AudioFixture("tone440.ogg");
    // Four broken inputs: 3000 copies of one byte, the first 100 bytes of a real file, the real
    // file short of its last 500 bytes, and an empty file.
    folder_.Write("sounds/garbage.ogg", std::string(3000, '\x5a'));
    folder_.Write("sounds/header-cut.ogg", tone.substr(0, 100));
    folder_.Write("sounds/half.ogg", tone.substr(0, tone.size() - 500));
    folder_.Write("sounds/empty.ogg", "");
    CAudioManager& am = Manager();

    struct Case {
        const char* path;
        bool loads;
        const char* logged;
    };
    const Case cases[] = {
        {"sounds/missing.ogg", false, "sounds/missing.ogg - file doesn't exist."},
        {"sounds/garbage.ogg", false, "garbage - can't load. Path - sounds/garbage.ogg"},
        {"sounds/header-cut.ogg", false, "header-cut - can't load. Path - sounds/header-cut.ogg"},
        {"sounds/empty.ogg", false, "empty - can't load. Path - sounds/empty.ogg"},
        {"sounds/half.ogg", true, ""},
    };
    for (const Case& c : cases) {
        // The name is the file's stem, so "sounds/header-cut.ogg" registers as "header-cut", which
        // is the prefix the expected log line starts with.
        const std::string name = FS::ToString(FS::GetStem(FS::Path(c.path)));
        EXPECT_EQ(am.LoadSound(name, c.path), c.loads) << c.path << "\n" << log_.Text();
        EXPECT_EQ(am.IsSoundLoaded(name), c.loads) << c.path;
        // An empty expected text means that case has no log line to check.
        if (*c.logged)
            EXPECT_TRUE(log_.Contains(c.logged)) << c.path << "\n" << log_.Text();
    }
    // A missing file yields three lines: the existence check, the general load failure, and an
    // error line with its own wording.
    EXPECT_TRUE(log_.Contains("missing - can't load. Path - sounds/missing.ogg"));
    EXPECT_TRUE(log_.Contains("Error. sounds/missing.ogg file doesn't exists."));

    // A file cut in its sound data plays what is there and ends.
    CSoundTrack* half = am.FindSoundTrack("half");
    ASSERT_NE(half, nullptr);
    // Volume 0 keeps the run silent, and starting at 0.5 shortens the wait; the truncated stream
    // must reach its end and stop instead of hanging.
    am.SetSoundVolume(0.0f);
    am.PlaySound("half");
    half->SetPosition(0.5f);
    EXPECT_TRUE(WaitUntil([&] {
        am.Update(0.01f);
        return !half->IsPlaying();
    }));
}

TEST_F(AudioManagerTest, FileOnlyInAPackIsLoadedFromMemory)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    {
        nrePackWriter writer(folder_ / "audio.pak", "secret");
        // Stored with a backslash and capitals, yet found below as "packed/theme.ogg", so the pack
        // lookup matches across case and separator. No such file exists on disk, so the track can
        // only come from the pack's bytes.
        writer.Add("Packed\\Theme.ogg", AudioFixture("tone660.ogg"));
        writer.Close();
    }
    ASSERT_TRUE(nre_->Resource_AttachPack(ToWideString((folder_ / "audio.pak").string()), "secret"));
    CAudioManager& am = Manager();
    EXPECT_TRUE(am.LoadAmbientSound("wind", "packed/theme.ogg"));
    ASSERT_TRUE(am.IsAmbientSoundLoaded("wind"));
    EXPECT_NEAR(am.FindAmbientSoundTrack("wind")->GetDuration(), 1.5f, 0.01f);
    // IsPlaying is true straight after the call, so the manager's PlayAmbientSound starts the
    // track at once.
    am.PlayAmbientSound("wind", false);
    EXPECT_TRUE(am.FindAmbientSoundTrack("wind")->IsPlaying());
    EXPECT_FALSE(log_.Contains("Error"));
}

TEST_F(AudioManagerTest, LookupsReportOnlyOnceTheApplicationIsFullyInitialised)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    CAudioManager& am = Manager();
    ASSERT_TRUE(am.LoadMusic("theme", "sounds/tone440.ogg"));
    // Until link_.fullyInitialized is set, unknown names are ignored without a log line.
    am.PlayMusic("theme", false);
    am.PlayMusic("nothing", false);
    am.PlaySound("nothing");
    EXPECT_FALSE(log_.Contains("nothing"));

    link_.fullyInitialized = true;
    // Each of the three failed lookups logs the shared "hasn't been previously loaded." line, and
    // each channel adds its own line once.
    am.PlayMusic("nothing", false);
    am.StopAmbientSound("nothing", true);
    am.StopSound("nothing");
    const std::string text = log_.Text();
    EXPECT_EQ(Count(text, "nothing - hasn't been previously loaded."), 3u);
    EXPECT_EQ(Count(text, "nothing - music with such name was not previously loaded."), 1u);
    EXPECT_EQ(Count(text, "nothing - ambient sound with such name was not previously loaded."), 1u);
    EXPECT_EQ(Count(text, "nothing - sound with such name was not previously loaded."), 1u);
    // The failed PlayMusic leaves the current track, theme, playing.
    EXPECT_EQ(am.GetCurrentMusicTrackName(), "theme");
    EXPECT_TRUE(am.IsCurrentMusicTrackPlaying());
}

TEST_F(AudioManagerTest, CurrentMusicFollowsPlayAndStop)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    CAudioManager& am = Manager();
    ASSERT_TRUE(am.LoadMusic("a", "sounds/tone440.ogg"));
    ASSERT_TRUE(am.LoadMusic("b", "sounds/tone660.ogg"));
    // With true, PlayMusic turns looping off and asks for a notification at the track's end;
    // SetCurrentMusicCyclic can turn looping back on afterwards.
    am.PlayMusic("a", true);
    CMusicTrack* a = am.FindMusicTrack("a");
    EXPECT_FALSE(a->GetLoop());
    EXPECT_TRUE(a->GetNotifyOnEnd());
    EXPECT_NEAR(am.GetCurrentMusicTrackDuration(), 1.5f, 0.01f);
    am.SetCurrentMusicTrackPitch(1.5f);
    EXPECT_FLOAT_EQ(am.GetCurrentMusicTrackPitch(), 1.5f);
    am.SetCurrentMusicCyclic(true);
    EXPECT_TRUE(a->GetLoop());

    // Playing b with true starts a fade-out of a and makes b current at once.
    am.PlayMusic("b", true);
    EXPECT_TRUE(a->IsFadingOut());
    EXPECT_EQ(am.GetCurrentMusicTrackName(), "b");
    // Stopping a, which is no longer current, still empties the current name.
    am.StopMusic("a", false);
    EXPECT_EQ(am.GetCurrentMusicTrackName(), "");

    // A removed current music keeps its name; the other queries fail their lookup.
    am.PlayMusic("b", false);
    am.RemoveMusic("b");
    // Set only after the removal, so that the queries below are the ones that log.
    link_.fullyInitialized = true;
    EXPECT_EQ(am.GetCurrentMusicTrackName(), "b");
    EXPECT_FALSE(am.IsCurrentMusicTrackPlaying());
    EXPECT_FLOAT_EQ(am.GetCurrentMusicTrackDuration(), 0.0f);
    EXPECT_FLOAT_EQ(am.GetCurrentMusicTrackPitch(), 0.0f);
    EXPECT_TRUE(log_.Contains("b - hasn't been previously loaded."));
}

TEST_F(AudioManagerTest, FocusLossPausesWhatPlaysAndFocusGainResumesExactlyThat)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    CAudioManager& am = Manager();
    ASSERT_TRUE(am.LoadMusic("music", "sounds/tone440.ogg"));
    ASSERT_TRUE(am.LoadAmbientSound("wind", "sounds/tone660.ogg"));
    ASSERT_TRUE(am.LoadSound("loop", "sounds/tone880short.ogg"));
    ASSERT_TRUE(am.LoadSound("held", "sounds/tone440.ogg"));
    ASSERT_TRUE(am.LoadVoiceSound("idle", "sounds/tone440.ogg"));
    // Five states meet the pause: playing music, an ambient fading in, a cyclic sound, a sound
    // paused by the script, and a voice sound never played.
    am.PlayMusic("music", false);
    am.PlayAmbientSound("wind", true);
    am.PlaySoundCyclic("loop");
    am.PlaySound("held");
    am.FindSoundTrack("held")->Pause();
    // One Update moves the ambient fade, so the saved level is not a starting value, and its exact
    // return after resuming shows the pause kept it.
    am.Update(0.1f);
    const float ambientLevel = am.FindAmbientSoundTrack("wind")->GetFadeLevel();

    am.PauseAll();
    // The second PauseAll adds nothing. Only the three tracks that were playing (music, wind and
    // loop) are recorded.
    am.PauseAll();
    EXPECT_TRUE(am.IsPaused());
    EXPECT_EQ(am.GetPausedTrackCount(), 3u);
    for (const char* name : {"loop", "held", "idle"})
        EXPECT_FALSE(am.FindSoundTrack(name)->IsPlaying()) << name;
    EXPECT_FALSE(am.FindMusicTrack("music")->IsPlaying());
    EXPECT_FALSE(am.FindAmbientSoundTrack("wind")->IsPlaying());

    // Resume restarts only those three: held stays paused by its own call, idle stays stopped, and
    // music and loop come back with looping off.
    am.ResumeAll();
    EXPECT_FALSE(am.IsPaused());
    EXPECT_EQ(am.GetPausedTrackCount(), 0u);
    EXPECT_TRUE(am.FindMusicTrack("music")->IsPlaying());
    EXPECT_FALSE(am.FindMusicTrack("music")->GetLoop());
    EXPECT_TRUE(am.FindAmbientSoundTrack("wind")->IsPlaying());
    EXPECT_FLOAT_EQ(am.FindAmbientSoundTrack("wind")->GetFadeLevel(), ambientLevel);
    EXPECT_TRUE(am.FindSoundTrack("loop")->IsPlaying());
    EXPECT_FALSE(am.FindSoundTrack("loop")->IsCyclic());
    EXPECT_FALSE(am.FindSoundTrack("held")->IsPlaying());
    EXPECT_TRUE(am.FindSoundTrack("held")->IsPaused());
    EXPECT_FALSE(am.FindSoundTrack("idle")->IsPlaying());

    // A resume with nothing recorded must not trip an assertion.
    am.ResumeAll();
    EXPECT_FALSE(log_.Contains("Assertion failed"));
}

// In the background nothing of the sound may wake the process: every stream, playing or paused
// by the script, lets go of its thread (the library's paused stream polls its source every
// 10 ms), and the device's mixer stops. What played goes on from the sample where it stood.
TEST_F(AudioManagerTest, TheBackgroundHoldsNoThreadOfTheSoundAndResumesWhereItStood)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    CAudioManager& am = Manager();
    folder_.Write("sounds/long.ogg", AudioFixture("tone550long.ogg"));
    ASSERT_TRUE(am.LoadMusic("music", "sounds/long.ogg"));
    ASSERT_TRUE(am.LoadAmbientSound("wind", "sounds/long.ogg"));
    ASSERT_TRUE(am.LoadSound("held", "sounds/long.ogg"));
    // Counted with the tracks loaded but none started, so the threads added below belong to
    // streams.
    const std::size_t idleThreads = ProcessThreadCount();
    am.PlayMusic("music", false);
    am.FindMusicTrack("music")->SetPosition(2.5f);
    am.PlayAmbientSound("wind", false);
    am.PlaySound("held");
    am.FindSoundTrack("held")->Pause();
    // One thread per stream, including held, which the script paused.
    ASSERT_EQ(ProcessThreadCount(), idleThreads + 3);

    am.PauseAll();
    // PauseAll releases all three threads, held's too, even though held was paused before.
    EXPECT_EQ(ProcessThreadCount(), idleThreads);
    const float musicAt = am.FindMusicTrack("music")->GetPosition();
    EXPECT_GE(musicAt, 2.5f);
    // Pausing the device also stops its mixer, one thread below the idle count, and the music
    // position then stays fixed.
    am.PauseDevice();
    EXPECT_TRUE(am.IsDevicePaused()) << "OpenAL Soft pauses a device (ALC_SOFT_pause_device)";
    EXPECT_EQ(ProcessThreadCount(), idleThreads - 1) << "the mixer's thread";
    EXPECT_FLOAT_EQ(am.FindMusicTrack("music")->GetPosition(), musicAt);

    const auto resumed = std::chrono::steady_clock::now();
    // ResumeAll brings back the mixer and the two streams that were playing, giving idle+2; held
    // stays paused without a thread.
    am.ResumeAll();
    const float musicThen = am.FindMusicTrack("music")->GetPosition();
    const float sinceResumed = std::chrono::duration<float>(std::chrono::steady_clock::now() - resumed).count();
    EXPECT_FALSE(am.IsDevicePaused());
    EXPECT_EQ(ProcessThreadCount(), idleThreads + 2);
    EXPECT_TRUE(am.FindMusicTrack("music")->IsPlaying());
    EXPECT_TRUE(am.FindSoundTrack("held")->IsPaused());
    // The mixer runs ahead of the clock by up to one of its periods.
    constexpr float kMixerPeriod = 0.05f;
    EXPECT_GE(musicThen, musicAt);
    // The music may only have moved forward by the wall time since resuming plus one mixer period,
    // so it went on from where it stood instead of jumping.
    EXPECT_LE(musicThen, musicAt + sinceResumed + kMixerPeriod);
}

// The position of a paused stream survives its stop to the sample, wherever it stood.
TEST_F(AudioManagerTest, AStreamStoppedAtItsPositionKeepsItToTheSample)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    CAudioManager& am = Manager();
    folder_.Write("sounds/long.ogg", AudioFixture("tone550long.ogg"));
    ASSERT_TRUE(am.LoadSound("held", "sounds/long.ogg"));
    CSoundTrack& track = *am.FindSoundTrack("held");
    // Forty places over the track's eight seconds, at no round number of samples.
    for (int place = 0; place < 40; ++place) {
        // Steps of 0.1987 place the start from 0 to 39 × 0.1987 = 7.75 s, all inside the
        // eight-second track.
        const float start = 0.1987f * static_cast<float>(place);
        track.SetPosition(start);
        track.Play();
        // The position read while paused is the one StopAtPosition must keep exactly, and the
        // following Play must go on from it instead of from 0.
        track.Pause();
        const float at = track.GetPosition();
        track.StopAtPosition();
        EXPECT_FALSE(track.IsPlaying());
        EXPECT_FLOAT_EQ(track.GetPosition(), at) << start;
        track.Play();
        EXPECT_GE(track.GetPosition(), at) << start;
    }
}

TEST_F(AudioManagerTest, RemovedTrackLeavesThePausedLists)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    CAudioManager& am = Manager();
    ASSERT_TRUE(am.LoadSound("click", "sounds/tone440.ogg"));
    ASSERT_TRUE(am.LoadMusic("music", "sounds/tone440.ogg"));
    am.PlaySound("click");
    am.PlayMusic("music", false);
    am.PauseAll();
    ASSERT_EQ(am.GetPausedTrackCount(), 2u);
    // Removing paused tracks also drops them from the pause record, so the later ResumeAll touches
    // no removed track.
    am.RemoveSound("click");
    am.RemoveMusic("music");
    EXPECT_EQ(am.GetPausedTrackCount(), 0u);
    am.ResumeAll();
}

// OpenAL Soft gives a context 256 sources unless asked for more, and every track holds one.
TEST_F(AudioManagerTest, SeveralHundredTracksAllLoadAndPlay)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    CAudioManager& am = Manager();
    // 300 tracks exceed the 256 default sources, so the last one shows whether the context was
    // given more.
    constexpr int kCount = 300;
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(am.LoadSound("s" + std::to_string(i), "sounds/tone880short.ogg")) << i;
    CSoundTrack* last = am.FindSoundTrack("s" + std::to_string(kCount - 1));
    // The last track holding a source is the real check; playing it at volume 0 keeps the test
    // silent.
    ASSERT_TRUE(last->GetStream().HasSource());
    am.SetSoundVolume(0.0f);
    am.PlaySound("s" + std::to_string(kCount - 1));
    EXPECT_TRUE(last->IsPlaying());
    EXPECT_FALSE(log_.Contains("Error"));
}

// The script side: "AM" and the music-end function "PlayRandomMusic".
class AudioManagerScript : public AudioTest {
protected:
    // InitScripts creates the Lua state before InitScriptHooks attaches the manager to it.
    // scripts_ belongs to this class, so it is destroyed before the base destructor resets the
    // manager.
    AudioManagerScript()
    {
        scripts_.InitScripts({});
        Manager().InitScriptHooks();
    }
    lua_State* State() { return scripts_.GetState(); }

    CScriptManager scripts_;
};

TEST_F(AudioManagerScript, MusicEndReachesTheScriptOnceAndTheCallbackMayReplaceTheTrack)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    // The end function removes the finishing track and starts another from inside the callback;
    // the ratio 0 keeps both silent.
    RunScript(State(), R"lua(
        ends = {}
        function PlayRandomMusic(name, flag)
            ends[#ends + 1] = name .. ":" .. tostring(flag)
            AM:RemoveMusic(name)
            AM:LoadMusic("next", "sounds/tone440.ogg")
            AM:PlayMusic("next", false)
        end
        AM:SetMusicVolumeRatio(0)
        assert(AM:LoadMusic("short", "sounds/tone880short.ogg"))
        AM:PlayMusic("short", false)
    )lua");
    // Polls until the callback has run and next has become the current track.
    ASSERT_TRUE(WaitUntil([&] {
        Manager().Update(0.01f);
        return GlobalText(State(), "ends") != "nil" && Manager().GetCurrentMusicTrackName() == "next";
    }));
    // Ten more updates give a second end call the chance to appear; ends must still hold the
    // single entry "short:true".
    for (int i = 0; i < 10; ++i)
        Manager().Update(0.01f);
    RunScript(State(), "endsText = table.concat(ends, ',')");
    EXPECT_EQ(GlobalText(State(), "endsText"), "short:true");
    EXPECT_FALSE(Manager().IsMusicLoaded("short"));
    EXPECT_TRUE(Manager().IsCurrentMusicTrackPlaying());
}

TEST_F(AudioManagerScript, StoppedMusicDoesNotCallTheEndFunction)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    // A fading stop: the loop allows the fade up to 60 updates of 0.1, and one more Update follows
    // its end, where an end call would show up.
    RunScript(State(), R"lua(
        calls = 0
        function PlayRandomMusic() calls = calls + 1 end
        AM:LoadMusic("theme", "sounds/tone440.ogg")
        AM:PlayMusic("theme", true)
        AM:StopMusic("theme", true)
    )lua");
    CMusicTrack* theme = Manager().FindMusicTrack("theme");
    for (int i = 0; i < 60 && theme->IsFadingOut(); ++i)
        Manager().Update(0.1f);
    EXPECT_FALSE(theme->IsPlaying());
    Manager().Update(0.1f);
    EXPECT_EQ(GlobalText(State(), "calls"), "0");
}

TEST_F(AudioManagerScript, ScriptsDriveTheManagerThroughAM)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    RunScript(State(), R"lua(
        assert(AM:LoadSound("click", "sounds/tone880short.ogg"))
        assert(AM:IsSoundLoaded("click"))
        assert(not AM:IsMusicLoaded("click"))
        AM:SetSoundVolumeRatio(0.5)
        AM:SetVoiceSoundFadeRate(0)
        AM:PlaySoundCyclic("click")
        AM:SetSoundTrackVolume("click", 0.5)
        ratio = AM:GetSoundVolumeRatio()
        rate = AM:GetVoiceSoundFadeRate()
        current = AM:GetCurrentMusicTrackName()
    )lua");
    EXPECT_EQ(GlobalText(State(), "ratio"), "0.5");
    // The rate 0 is raised to 0.01, which as a float reads back in Lua as 0.0099999997764826.
    EXPECT_EQ(GlobalText(State(), "rate"), "0.0099999997764826");
    // No music has played, so the current name is empty.
    EXPECT_EQ(GlobalText(State(), "current"), "");
    CSoundTrack* click = Manager().FindSoundTrack("click");
    EXPECT_TRUE(click->IsCyclic());
    EXPECT_FLOAT_EQ(click->GetVolume(), 0.5f);
}

TEST_F(AudioManagerScript, DestroyedManagerIsAScriptErrorNotACrash)
{
    // The manager is gone while the Lua state still holds AM; a call through it must raise a Lua
    // error carrying "has been destroyed".
    manager_.reset();
    lua_State* L = State();
    // A result of 0 means the chunk compiled, so the failure must come from the call. Its message
    // sits on top of the stack until popped.
    ASSERT_EQ(luaL_loadstring(L, "AM:PlaySound('x')"), 0);
    EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_THAT(lua_tostring(L, -1), testing::HasSubstr("has been destroyed"));
    lua_pop(L, 1);
}

} // namespace
} // namespace ZAV::Test
