#include "Audio/SoundTrack.h"

namespace ZAV {

void CSoundTrack::PlayCyclic(bool cyclic)
{
    if (!paused_) {
        fadingIn_ = true;
        fadingOut_ = false;
    }
    if (fading_) {
        if (!IsPlaying()) {
            if (!paused_) {
                SetFadeLevel(kMinFadeLevel);
                ApplyVolume();
            }
            ResumeStream();
        }
    } else {
        fadeLevel_ = kMaxFadeLevel;
        ApplyVolume();
        ResumeStream();
    }
    cyclic_ = cyclic;
    paused_ = false;
}

void CSoundTrack::Stop()
{
    if (fading_) {
        fadingIn_ = false;
        fadingOut_ = true;
        return;
    }
    fadeLevel_ = kMinFadeLevel;
    Halt();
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
