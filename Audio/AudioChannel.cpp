/*
 * Names channels for error lines and steps a value toward a target without overshooting.
 */
#include "Audio/AudioChannel.h"

#include <algorithm>

namespace ZAV {

const char* ChannelName(EAudioChannel channel)
{
    switch (channel) {
    case EAudioChannel::Music: return "music channel";
    case EAudioChannel::Ambient: return "ambient sound channel";
    case EAudioChannel::Sound: return "sound channel";
    case EAudioChannel::Voice: return "voice channel";
    }
    // Reached only for a value outside the four enumerators.
    return "audio channel";
}

float MoveToward(float current, float target, float step)
{
    // Current 0.3, target 0.5, step 0.4 gives 0.5, not 0.7.
    if (target > current)
        return std::min(current + step, target);
    if (current > target)
        return std::max(current - step, target);
    return current;
}

} // namespace ZAV
