#include "Engine/Movie/MovieSoundSync.h"

#include <algorithm>

namespace ZAV {

namespace {

// Sound ahead of the picture by more than this is moved back; by more than the smaller value
// the picture jumps forward to it.
constexpr float kSoundResyncThreshold = 0.2f;
constexpr float kPictureJumpThreshold = 0.05f;

} // namespace

std::optional<float> CMovieSoundSync::Step(float dt, float pictureTime, IMovieSoundTrack* sound,
                                           const SSettings& settings)
{
    if (waitingForFirstStep_) {
        if (dt != 0.0f)
            waitingForFirstStep_ = false;
        return std::nullopt;
    }
    if (!sound)
        return std::nullopt;
    const float t = pictureTime;
    const float s = sound->GetOffset();
    if (t > settings.delay)
        ApplyFade(dt, *sound, settings);
    const float ahead = s - t + settings.delay;
    const bool soundPlaying = sound->IsPlaying();
    if (ahead <= kSoundResyncThreshold && soundPlaying) {
        // A step without time (a seek, a start) never moves the picture.
        if (ahead > kPictureJumpThreshold && s > 0.0f && dt != 0.0f)
            return t + ahead;
        return std::nullopt;
    }
    if (t >= settings.delay && t <= settings.delay + settings.duration) {
        if (!soundPlaying)
            sound->Play();
        sound->SetOffset(t - settings.delay);
    }
    return std::nullopt;
}

void CMovieSoundSync::ApplyFade(float dt, IMovieSoundTrack& sound, const SSettings& settings) const
{
    const float gain = sound.GetGain() * 100.0f;
    if (gain == settings.volume)
        return;
    float target = settings.volume;
    if (settings.fadeInDuration != 0.0f)
        target = std::min(target, gain + settings.volume * dt / settings.fadeInDuration);
    sound.SetGain(target * 0.01f);
}

} // namespace ZAV
