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

std::size_t Seconds(double seconds)
{
    return static_cast<std::size_t>(seconds * kRate);
}

// First sample of the recording that is clearly not silence.
std::size_t FirstSound(const std::vector<float>& samples)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > 0.05f)
            return i;
    return samples.size();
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
    const std::size_t start = FirstSound(s);
    ASSERT_LT(start + Seconds(1.3), s.size()) << "no tone recorded";
    const float full = Rms(s, start + Seconds(0.05), start + Seconds(0.4));
    const float half = Rms(s, start + Seconds(0.6), start + Seconds(0.95));
    const float after = Rms(s, start + Seconds(1.15), s.size());
    // A mono tone of amplitude 0.5 has an RMS of 0.354; the centre pan of the stereo mix keeps
    // between half and all of it on each side.
    EXPECT_GT(full, 0.17f);
    EXPECT_LT(full, 0.37f);
    EXPECT_NEAR(half / full, 0.5f, 0.06f);
    EXPECT_LT(after, 0.005f);
    EXPECT_NEAR(ZeroCrossingFrequency(s, start + Seconds(0.05), start + Seconds(0.4), kRate), 440.0f, 8.0f);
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
    const std::size_t start = FirstSound(s);
    ASSERT_LT(start + Seconds(1.2), s.size()) << "no tone recorded";
    // 20 ms windows: playing, then a silent stretch, then playing again.
    const std::size_t window = Seconds(0.02);
    std::vector<bool> loud;
    for (std::size_t at = start; at + window <= s.size(); at += window)
        loud.push_back(Rms(s, at, at + window) > 0.05f);
    std::size_t i = 0, firstRun = 0, quietRun = 0, secondRun = 0;
    for (; i < loud.size() && loud[i]; ++i)
        ++firstRun;
    for (; i < loud.size() && !loud[i]; ++i)
        ++quietRun;
    const std::size_t resumedAt = i;
    for (; i < loud.size() && loud[i]; ++i)
        ++secondRun;
    EXPECT_GE(firstRun, 15u);
    EXPECT_GE(quietRun, 20u);
    EXPECT_LE(quietRun, 30u);
    EXPECT_GE(secondRun, 12u);
    const std::size_t resumed = start + resumedAt * window;
    EXPECT_NEAR(ZeroCrossingFrequency(s, start, start + Seconds(0.3), kRate), 660.0f, 10.0f);
    EXPECT_NEAR(ZeroCrossingFrequency(s, resumed + window, resumed + Seconds(0.25), kRate), 660.0f, 10.0f);
}

} // namespace
} // namespace ZAV::Test
