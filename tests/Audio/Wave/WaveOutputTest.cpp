// What the audio module plays, heard through OpenAL Soft's wave writer: the mix is written in
// real time to a file named by a configuration of our own, set before anything opens OpenAL.
// Each manager opens the device anew, which starts the file over; closing it completes it.
#include "Audio/AudioTest.h"

#include <boost/filesystem/operations.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace ZAV::Test {
namespace {

constexpr int kRate = 44100;

struct SWaveDriver {
    SWaveDriver()
    {
        std::string pattern = (boost::filesystem::temp_directory_path() / "zav-wave-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        folder = pattern;
        output = folder + "/mix.wav";
        const std::string config = folder + "/alsoft.conf";
        std::ofstream(config) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = " << kRate
                              << "\n[wave]\nfile = " << output << "\n";
        ready = setenv("ALSOFT_CONF", config.c_str(), 1) == 0 && setenv("ALSOFT_DRIVERS", "wave", 1) == 0;
    }
    ~SWaveDriver()
    {
        boost::system::error_code error;
        if (!folder.empty())
            boost::filesystem::remove_all(folder, error);
    }

    std::string folder;
    std::string output;
    bool ready = false;
};

const SWaveDriver waveDriver;

void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// First sample of the recording that is clearly not silence.
std::size_t FirstSound(const std::vector<float>& samples)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > 0.05f)
            return i;
    return samples.size();
}

// The writer mixes in real time on a thread of its own, so on a busy machine the recording lags
// the test's sleeps by a varying amount: the checks read the order and length of the recording's
// loud and quiet stretches, measured in 20 ms windows, never fixed offsets from the first sound.
constexpr std::size_t kWindow = kRate / 50;

struct SRun {
    bool loud;
    std::size_t begin; // first sample
    std::size_t windows;
    std::size_t End() const { return begin + windows * kWindow; }
};

std::vector<SRun> LoudAndQuietRuns(const std::vector<float>& samples, std::size_t from)
{
    std::vector<SRun> runs;
    for (std::size_t at = from; at + kWindow <= samples.size(); at += kWindow) {
        const bool loud = Rms(samples, at, at + kWindow) > 0.05f;
        if (runs.empty() || runs.back().loud != loud)
            runs.push_back({loud, at, 0});
        ++runs.back().windows;
    }
    return runs;
}

// Frequency inside a loud run, leaving out its first and last window where the sound starts or
// stops part way.
float FrequencyInside(const std::vector<float>& samples, const SRun& run)
{
    return ZeroCrossingFrequency(samples, run.begin + kWindow, run.End() - kWindow, kRate);
}

class WaveOutput : public AudioTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(waveDriver.ready);
        ASSERT_TRUE(HasDevice()) << "the wave writer did not open";
    }
    // Closes the device, which completes the file, and reads it.
    SWaveSamples Recording()
    {
        manager_.reset();
        SWaveSamples wave = ReadWaveFile(waveDriver.output);
        EXPECT_EQ(wave.sampleRate, kRate);
        return wave;
    }
};

TEST_F(WaveOutput, ToneIsHeardAtItsChannelLevelAndStopsAtOnce)
{
    CAudioManager& am = Manager();
    ASSERT_TRUE(am.LoadSound("tone", "sounds/tone440.ogg"));
    am.SetSoundVolume(1.0f);
    am.PlaySound("tone");
    Sleep(500);
    am.SetSoundVolume(0.5f);
    am.Update(0.0f);
    Sleep(500);
    am.StopSound("tone");
    Sleep(400);

    const SWaveSamples wave = Recording();
    const std::vector<float>& s = wave.left;
    const std::vector<SRun> runs = LoudAndQuietRuns(s, FirstSound(s));
    ASSERT_GE(runs.size(), 2u) << "no tone, or no silence after it";
    const SRun& tone = runs[0];
    ASSERT_GE(tone.windows, 14u) << "the tone played too short";
    // Full level at the start of the tone, half level at its end.
    const float full = Rms(s, tone.begin + kWindow, tone.begin + 6 * kWindow);
    const float half = Rms(s, tone.End() - 6 * kWindow, tone.End() - kWindow);
    const float after = Rms(s, runs[1].begin + kWindow, s.size());
    // A mono tone of amplitude 0.5 has an RMS of 0.354; the centre pan of the stereo mix keeps
    // between half and all of it on each side.
    EXPECT_GT(full, 0.17f);
    EXPECT_LT(full, 0.37f);
    EXPECT_NEAR(half / full, 0.5f, 0.06f);
    EXPECT_EQ(runs.size(), 2u) << "the tone came back after it was stopped";
    EXPECT_LT(after, 0.005f);
    EXPECT_NEAR(FrequencyInside(s, tone), 440.0f, 8.0f);
}

TEST_F(WaveOutput, FocusLossSilencesTheMixAndFocusGainBringsItBack)
{
    CAudioManager& am = Manager();
    ASSERT_TRUE(am.LoadAmbientSound("wind", "sounds/tone660.ogg"));
    am.SetAmbientSoundVolume(1.0f);
    am.PlayAmbientSound("wind", false);
    Sleep(400);
    am.PauseAll();
    Sleep(500);
    am.ResumeAll();
    Sleep(400);

    const SWaveSamples wave = Recording();
    const std::vector<float>& s = wave.left;
    const std::vector<SRun> runs = LoudAndQuietRuns(s, FirstSound(s));
    // Playing, a silent stretch while focus is away, then playing again.
    ASSERT_GE(runs.size(), 3u) << "no tone, no pause or no resumption";
    const SRun& before = runs[0];
    const SRun& paused = runs[1];
    const SRun& resumed = runs[2];
    EXPECT_GE(before.windows, 5u);
    EXPECT_GE(paused.windows, 10u);
    EXPECT_LE(paused.windows, 50u);
    EXPECT_GE(resumed.windows, 5u);
    EXPECT_NEAR(FrequencyInside(s, before), 660.0f, 10.0f);
    EXPECT_NEAR(FrequencyInside(s, resumed), 660.0f, 10.0f);
}

} // namespace
} // namespace ZAV::Test
