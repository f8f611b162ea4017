/*
 * Helpers for audio tests. They load generated tone fixtures, decode a 16-bit PCM wave file into
 * the samples of its first channel, and measure loudness (RMS) and pitch (rising zero crossings)
 * over a sample range.
 */
#include "support/AudioTesting.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace ZAV::Test {

std::string AudioFixture(const std::string& name)
{
    // If the file can't be opened, the stream fails and the result is an empty string.
    std::ifstream in(std::string(ZAV_TEST_SOURCE_DIR) + "/tests/Audio/fixtures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

std::uint32_t Read32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

std::uint16_t Read16(const std::string& bytes, std::size_t at)
{
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

} // namespace

SWaveSamples ReadWaveFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SWaveSamples wave;
    // A file without the RIFF and WAVE tags at offsets 0 and 8 gives the default result: 0
    // channels and no samples.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return wave;
    int bits = 0;
    // The data chunk's size may still be 0 when the writer did not finish; the file end counts.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = Read32(bytes, at + 4);
        if (id == "fmt " && at + 24 <= bytes.size()) {
            // After the 8-byte header and the 2-byte format tag, the channel count is at +10, the
            // sample rate at +12 and the bits per sample at +22.
            wave.channels = Read16(bytes, at + 10);
            wave.sampleRate = static_cast<int>(Read32(bytes, at + 12));
            bits = Read16(bytes, at + 22);
        } else if (id == "data") {
            // A data chunk that comes before any fmt chunk finds bits still 0 and gives an empty
            // result.
            if (bits != 16 || wave.channels <= 0)
                return {};
            const std::size_t frameBytes = 2u * static_cast<std::size_t>(wave.channels);
            // Reads whole frames up to the end of the file rather than the chunk's size, keeping
            // the first sample of each. For stereo, frameBytes is 4, so every other 16-bit value
            // is read.
            for (std::size_t frame = at + 8; frame + frameBytes <= bytes.size(); frame += frameBytes)
                wave.left.push_back(static_cast<std::int16_t>(Read16(bytes, frame)) / 32768.0f);
            return wave;
        }
        // Chunk bodies are padded to an even length, so a size of 5 moves on 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return wave;
}

float Rms(const std::vector<float>& samples, std::size_t begin, std::size_t end)
{
    end = std::min(end, samples.size());
    // An empty or reversed range, after end is clamped to the sample count, gives 0.
    if (begin >= end)
        return 0.0f;
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}

float ZeroCrossingFrequency(const std::vector<float>& samples, std::size_t begin, std::size_t end, int sampleRate)
{
    end = std::min(end, samples.size());
    std::size_t first = 0, last = 0, crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0f;
    // Counts whole periods between the first and last rising crossing. For example, at 48000 Hz,
    // crossings at 100, 200 and 300 give 2 periods over 200 samples, which is 480 Hz.
    return static_cast<float>(crossings - 1) * static_cast<float>(sampleRate) / static_cast<float>(last - first);
}

} // namespace ZAV::Test
