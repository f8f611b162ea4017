/*
 * Implements the script music handle on top of CSoundBase, reaching tracks through the manager's
 * music list.
 */
#include "Audio/Music.h"

#include "Audio/AudioManager.h"

namespace ZAV {

namespace {

// Without a manager there is no track. report selects the logging lookup; the quiet one is used
// for later lookups.
CTrack* FindMusic(const std::string& name, bool report)
{
    CAudioManager* manager = CAudioManager::GetInstance();
    if (!manager)
        return nullptr;
    return report ? manager->FindMusicTrack(name) : manager->FindMusicTrackQuietly(name);
}

} // namespace

// Only this first lookup logs a missing name; later lookups are quiet.
CMusic::CMusic(const std::string& name) : CSoundBase(name, FindMusic(name, true))
{
}

CMusic::~CMusic()
{
    if (CTrack* track = FindMusic(name_, false)) {
        track->SetFading(true);
        track->Stop();
    }
}

CTrack* CMusic::FindTrackByName() const
{
    return FindMusic(name_, false);
}

// Resumes only after Pause marked the handle paused. The loop is turned off again after Play,
// which sets it on.
void CMusic::Resume()
{
    CTrack* track = Track();
    if (!track || !paused_)
        return;
    track->Play();
    track->SetLoop(false);
    paused_ = false;
}

// dt is unused; the only work is a start request that is waiting.
void CMusic::Update(float)
{
    if (!paused_ && startPending_)
        StartIfDue();
}

void CMusic::PlayMusic(bool fade)
{
    if (CTrack* track = Track()) {
        track->SetFading(fade);
        track->Play();
    }
}

void CMusic::StopMusic(bool fade)
{
    if (CTrack* track = Track()) {
        track->SetFading(fade);
        track->Stop();
    }
}

void CMusic::PauseMusic()
{
    if (CTrack* track = Track())
        track->Pause();
}

} // namespace ZAV
