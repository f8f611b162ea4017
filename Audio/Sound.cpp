/*
 * Implements the script sound-effect handle. Start records a request, Update plays it at least one
 * frame later, and Update restarts a cyclic sound that stopped playing.
 */
#include "Audio/Sound.h"

#include "Audio/AudioManager.h"

namespace ZAV {

namespace {

CTrack* FindSound(const std::string& name, bool report)
{
    CAudioManager* manager = CAudioManager::GetInstance();
    if (!manager)
        return nullptr;
    return report ? manager->FindSoundTrack(name) : manager->FindSoundTrackQuietly(name);
}

} // namespace

CSound::CSound(const std::string& name) : CSoundBase(name, FindSound(name, true))
{
}

CSound::~CSound()
{
    if (CTrack* track = FindSound(name_, false))
        track->Stop();
}

CTrack* CSound::FindTrackByName() const
{
    return FindSound(name_, false);
}

void CSound::Resume()
{
    CTrack* track = Track();
    // stopped_ and userPaused_ mean the script itself stopped or paused the sound, so an owner's
    // resume must not restart it.
    if (!track || !paused_ || stopped_ || userPaused_)
        return;
    track->Play();
    paused_ = false;
}

void CSound::Update(float)
{
    CTrack* track = Track();
    if (!track || paused_ || userPaused_ || stopped_)
        return;
    // StartIfDue is true only when the track actually played, and only then is looping set.
    if (startPending_) {
        if (StartIfDue() && cyclic_)
            track->SetLoop(true);
    } else if (cyclic_ && !track->IsPlaying()) {
        // Started again at the level it had, without a fade-in.
        if (track->IsFading())
            track->Pause();
        track->Play();
    }
}

// With no track the call is ignored and stopped_ and userPaused_ stay true.
void CSound::Start(bool cyclic)
{
    if (!Track())
        return;
    RequestStart();
    stopped_ = false;
    userPaused_ = false;
    cyclic_ = cyclic;
}

void CSound::StopSound()
{
    CTrack* track = Track();
    if (!track)
        return;
    startPending_ = false;
    track->Stop();
    // stopped_ is set only when the stop took effect at once; while the track fades out it stays
    // false.
    if (!track->IsFading())
        stopped_ = true;
}

void CSound::PauseSound()
{
    CTrack* track = Track();
    if (!track)
        return;
    // Clearing the flag cancels a start that was requested but has not happened yet.
    startPending_ = false;
    track->Pause();
    userPaused_ = true;
}

} // namespace ZAV
