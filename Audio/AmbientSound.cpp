/*
 * Ties a script's ambience object to the manager's ambient track of the same name. Only the
 * constructor's lookup reports an unknown name, and every later lookup is quiet. PlayAmbientSound
 * and StopAmbientSound set stopped_, and Update reads it to tell this object's own stop from a
 * fade-out begun elsewhere.
 */
#include "Audio/AmbientSound.h"

#include "Audio/AudioManager.h"

namespace ZAV {

namespace {

// Null when no manager exists; report chooses between the lookup that may log an unloaded name and
// the quiet one.
CTrack* FindAmbient(const std::string& name, bool report)
{
    CAudioManager* manager = CAudioManager::GetInstance();
    if (!manager)
        return nullptr;
    return report ? manager->FindAmbientSoundTrack(name) : manager->FindAmbientSoundTrackQuietly(name);
}

} // namespace

CAmbientSound::CAmbientSound(const std::string& name) : CSoundBase(name, FindAmbient(name, true))
{
}

CAmbientSound::~CAmbientSound()
{
    // The name is looked up again at destruction, so nothing is done once the manager is gone or
    // no longer holds that name.
    if (CTrack* track = FindAmbient(name_, false)) {
        track->SetFading(true);
        track->Stop();
    }
}

CTrack* CAmbientSound::FindTrackByName() const
{
    return FindAmbient(name_, false);
}

void CAmbientSound::Resume()
{
    CTrack* track = Track();
    // Only an object marked paused resumes; otherwise the track is left as it is.
    if (!track || !paused_)
        return;
    track->Play();
    paused_ = false;
}

void CAmbientSound::Update(float)
{
    CTrack* track = Track();
    if (!track || paused_)
        return;
    if (startPending_)
        StartIfDue();
    // A fade-out while stopped_ is false was not asked for by this object, so Play brings the
    // track back; after StopAmbientSound the fade runs out.
    if (!stopped_ && track->IsFading() && track->IsFadingOut())
        track->Play();
}

void CAmbientSound::PlayAmbientSound(bool fade)
{
    CTrack* track = Track();
    if (!track)
        return;
    // Cleared first so Update may revive the track again after a later outside fade-out.
    stopped_ = false;
    RequestStart();
    track->SetLoop(true);
    track->SetFading(fade);
}

void CAmbientSound::StopAmbientSound(bool fade)
{
    CTrack* track = Track();
    if (!track)
        return;
    // Dropping the pending start keeps Update's start check from restarting the track after the
    // stop.
    startPending_ = false;
    stopped_ = true;
    track->SetFading(fade);
    track->Stop();
}

void CAmbientSound::PauseAmbientSound()
{
    CTrack* track = Track();
    if (!track)
        return;
    startPending_ = false;
    track->Pause();
}

} // namespace ZAV
