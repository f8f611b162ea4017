#pragma once

#include "Helpers/RunRanges.h"

#include <cstddef>

namespace ZAV {

enum class EAudioChannel { Music = 0, Ambient = 1, Sound = 2, Voice = 3 };
constexpr std::size_t kAudioChannelCount = 4;

constexpr float kDefaultChannelVolume = 0.5f;
constexpr float kDefaultMusicFadeRate = 0.2f;
constexpr float kDefaultFadeRate = 0.5f;
constexpr float kMinFadeRate = 0.01f;
// The fade rates a script may set (channels' in volume per second, tracks' as their factor):
// a rate below the least one is raised to it, one that is negative, no number or beyond the
// fastest run is refused.
constexpr SRunRange kFadeRateRange{0.0f, kFastestRunSpeed, false};

// One of the four channels every track plays on: a volume that glides toward its target, an
// extra factor, and the rate (units per second) of channel and track fades.
struct SAudioChannel {
    float volume = kDefaultChannelVolume;
    float targetVolume = kDefaultChannelVolume;
    float ratio = 1.0f;
    float fadeRate = kDefaultFadeRate;

    float Gain() const { return ratio * volume; }
};

// How error lines name the channel ("music channel").
const char* ChannelName(EAudioChannel channel);

// The current value moved toward the target by step, never past it.
float MoveToward(float current, float target, float step);

} // namespace ZAV
