/*
 * Implements the part shared by script sound handles. Each call fetches the track by name through
 * Track() and does nothing, or returns a default, when there is none.
 */
#include "Audio/SoundBase.h"

#include "Audio/AudioEngineLink.h"
#include "Audio/Track.h"

namespace ZAV {

CSoundBase::CSoundBase(std::string name, const CTrack* found) : name_(std::move(name)), hadTrack_(found != nullptr)
{
}

CSoundBase::~CSoundBase() = default;

CTrack* CSoundBase::Track() const
{
    return hadTrack_ ? FindTrackByName() : nullptr;
}

// The frame count is taken at request time; StartIfDue compares later frames against it.
void CSoundBase::RequestStart()
{
    startPending_ = true;
    startFrame_ = static_cast<std::int64_t>(GetAudioEngineLink().GetFrameCounter());
}

bool CSoundBase::StartIfDue()
{
    // Compared unsigned, so "no request" (-1) is never due.
    if (!startPending_ || static_cast<std::uint64_t>(startFrame_) >= GetAudioEngineLink().GetFrameCounter())
        return false;
    // Example: a start requested at frame 10 waits while the counter reads 10 and plays once it
    // reads 11. The flag is cleared before the lookup, so a removed track does not keep its
    // request forever.
    startPending_ = false;
    CTrack* track = Track();
    if (!track)
        return false;
    track->Play();
    return true;
}

void CSoundBase::Pause()
{
    CTrack* track = Track();
    // A track that neither plays nor waits to start is left alone, so paused_ marks only what
    // Resume should restart.
    if (!track || !(track->IsPlaying() || startPending_))
        return;
    track->Pause();
    paused_ = true;
}

bool CSoundBase::IsPlaying() const
{
    const CTrack* track = Track();
    // A start that is still waiting counts as playing.
    return track && (track->IsPlaying() || startPending_);
}

void CSoundBase::SetVolume(float volume)
{
    if (CTrack* track = Track())
        track->SetVolume(volume);
}

float CSoundBase::GetVolume() const
{
    const CTrack* track = Track();
    // Returns the target volume, not the level reached partway through a fade.
    return track ? track->GetTargetVolume() : 0.0f;
}

void CSoundBase::TurnVolumeTo(float volume)
{
    if (CTrack* track = Track())
        track->TurnVolumeTo(volume);
}

void CSoundBase::TurnVolumeToInitial()
{
    if (CTrack* track = Track())
        track->TurnVolumeToInitial();
}

void CSoundBase::SetFadingRate(float rate)
{
    if (CTrack* track = Track())
        track->SetFadingRate(rate);
}

float CSoundBase::GetFadingRate() const
{
    const CTrack* track = Track();
    // With no track the rate defaults to 1, not 0.
    return track ? track->GetFadingRate() : 1.0f;
}

void CSoundBase::SetFading(bool fading)
{
    if (CTrack* track = Track())
        track->SetFading(fading);
}

bool CSoundBase::IsFading() const
{
    const CTrack* track = Track();
    return track && track->IsFading();
}

float CSoundBase::GetDuration() const
{
    const CTrack* track = Track();
    return track ? track->GetDuration() : 0.0f;
}

float CSoundBase::GetPosition() const
{
    const CTrack* track = Track();
    return track ? track->GetPosition() : 0.0f;
}

void CSoundBase::SetPosition(float seconds)
{
    if (CTrack* track = Track())
        track->SetPosition(seconds);
}

} // namespace ZAV
