/*
 * Starts, stops and updates a sound-effect track with the fade and stream steps shared from
 * CTrack.
 */
#include "Audio/SoundTrack.h"

namespace ZAV {

void CSoundTrack::PlayCyclic(bool cyclic)
{
    BeginFadeIn();
    if (fading_) {
        if (!IsPlaying()) {
            // A paused track resumes at its current level; any other restarts from the fade floor
            // and fades in.
            if (!paused_) {
                SetFadeLevel(kMinFadeLevel);
                ApplyVolume();
            }
            ResumeStream();
        }
    } else {
        // Without fading the track plays at full level at once.
        fadeLevel_ = kMaxFadeLevel;
        ApplyVolume();
        ResumeStream();
    }
    cyclic_ = cyclic;
    paused_ = false;
}

void CSoundTrack::Stop()
{
    // cyclic_ is cleared only when the stop was immediate; a fading stop leaves the flag as it
    // was.
    if (!StopOrFadeOut())
        cyclic_ = false;
}

void CSoundTrack::Update(float dt)
{
    CTrack::Update(dt);
    if (cyclic_) {
        // Fades stand still while the sound repeats.
        if (!IsPlaying())
            PlayCyclic(cyclic_);
        return;
    }
    if (fading_)
        AdvanceFades(dt);
}

} // namespace ZAV
