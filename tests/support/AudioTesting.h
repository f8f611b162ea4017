#pragma once

#include "Audio/AudioEngineLink.h"
#include "support/WaitUntil.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZAV::Test {

// The engine as the audio module sees it, driven by the test: the frame counter and the scripts'
// "fully initialised" flag. Connected for the life of the object.
class CTestAudioEngineLink : public IAudioEngineLink {
public:
    CTestAudioEngineLink() { SetAudioEngineLink(this); }
    ~CTestAudioEngineLink() override { SetAudioEngineLink(nullptr); }
    CTestAudioEngineLink(const CTestAudioEngineLink&) = delete;
    CTestAudioEngineLink& operator=(const CTestAudioEngineLink&) = delete;

    bool IsAppFullyInitialized() const override { return fullyInitialized; }
    std::uint64_t GetFrameCounter() const override { return frame; }
    FS::Path GetResolvedPath(const FS::Path& path) const override { return path; }

    bool fullyInitialized = false;
    std::uint64_t frame = 1;
};

// The bytes of a generated tone in tests/Audio/fixtures (see tools/tone_fixtures).
std::string AudioFixture(const std::string& name);

// The samples of a 16-bit PCM wave file, channels interleaved; empty when it can't be read.
struct SWaveSamples {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> left; // the first channel, in [-1, 1]
};
SWaveSamples ReadWaveFile(const std::string& path);

// Root mean square of samples [begin, end).
float Rms(const std::vector<float>& samples, std::size_t begin, std::size_t end);
// Frequency from the rising zero crossings in [begin, end).
float ZeroCrossingFrequency(const std::vector<float>& samples, std::size_t begin, std::size_t end, int sampleRate);

} // namespace ZAV::Test
