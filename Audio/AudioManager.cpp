/*
 * Implements the manager's lifetime, script hooks, channel volumes and per-frame pass. Update
 * glides each channel volume toward its target, updates unpaused tracks and applies their volume,
 * then collects ended tracks and calls the music-end script function only after the whole pass.
 * PauseAll and ResumeAll share paused_ and three lists of raw pointers into the owning lists, and
 * ResumeAll replays those tracks and runs Update(0) at once. A static pointer holds the most
 * recently built manager and is cleared only by that manager's destructor.
 */
#include "Audio/AudioManager.h"

#include "Helpers/Log.h"
#include "Management/Invokers/ScriptInvokeProvider.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"

#include <algorithm>
#include <string_view>

namespace ZAV {

namespace {

constexpr std::string_view kAudioManagerModule = ZAV_LOG_MODULE("Audio/AudioManager");
constexpr const char* kSettingsSection = "Configuration";

CAudioManager* instance = nullptr;

} // namespace

// device_ is declared before devicePresent_, so it is already built here; the music channel then
// gets the slower default fade rate, 0.2 against 0.5.
CAudioManager::CAudioManager() : devicePresent_(device_.IsPresent())
{
    channels_[Index(EAudioChannel::Music)].fadeRate = kDefaultMusicFadeRate;
    instance = this;
}

CAudioManager::~CAudioManager()
{
    // Tracks are stopped only with a device; the paused lists are emptied before the lists that
    // own the tracks they point to.
    if (devicePresent_) {
        StopEvery(sounds_);
        StopEvery(ambientSounds_);
        StopEvery(musics_);
    }
    pausedMusics_.clear();
    pausedAmbientSounds_.clear();
    pausedSounds_.clear();
    sounds_.clear();
    ambientSounds_.clear();
    musics_.clear();
    musicEndCallback_.reset();
    // A manager built later has taken the pointer, so it is cleared only if it still points here.
    if (instance == this)
        instance = nullptr;
}

CAudioManager* CAudioManager::GetInstance()
{
    return instance;
}

void CAudioManager::InitScriptHooks()
{
    if (CScriptManager* scripts = CScriptManager::GetInstance())
        Lua::SetGlobal(scripts->GetState(), "AM", this);
    // Replaces any music-end callback set before.
    SetMusicEndCallback(kMusicEndFunction);
}

void CAudioManager::SetMusicEndCallback(const std::string& functionName)
{
    // During ReportMusicEnds the replaced callback may be the one running, so it is parked rather
    // than destroyed and freed after the calls.
    if (reportingEnds_ && musicEndCallback_)
        retiredCallbacks_.push_back(std::move(musicEndCallback_));
    musicEndCallback_ = std::make_unique<CScriptInvokeProvider>(functionName);
    // With a music current, its track is set to notify at its end, so the new callback hears of
    // it.
    if (currentMusicName_.empty())
        return;
    if (CMusicTrack* current = FindMusicTrack(currentMusicName_))
        current->SetNotifyOnEnd(true);
}

void CAudioManager::LoadChannelVolumes()
{
    static constexpr std::pair<EAudioChannel, const char*> kKeys[] = {
        {EAudioChannel::Music, "MusicVolume"},
        {EAudioChannel::Ambient, "AmbientSoundVolume"},
        {EAudioChannel::Sound, "SoundVolume"},
        {EAudioChannel::Voice, "VoiceSoundVolume"},
    };
    WithPlatform([this](NRE& platform) {
        for (const auto& [channel, key] : kKeys)
            SetChannelVolume(channel, platform.Ini_GetFloat(kSettingsSection, key, kDefaultChannelVolume));
    });
}

void CAudioManager::SetChannelVolume(EAudioChannel channel, float volume)
{
    SAudioChannel& target = channels_[Index(channel)];
    // Setting volume and target together ends any glide in progress.
    target.volume = std::clamp(volume, 0.0f, 1.0f);
    target.targetVolume = target.volume;
}

void CAudioManager::TurnChannelVolumeTo(EAudioChannel channel, float volume)
{
    // Only the target moves; Update walks the volume toward it at fadeRate per second.
    channels_[Index(channel)].targetVolume = std::clamp(volume, 0.0f, 1.0f);
}

void CAudioManager::SetChannelFadeRate(EAudioChannel channel, float rate)
{
    // A refused rate keeps the old one; an accepted rate below 0.01, such as 0, becomes 0.01, so a
    // fade still moves.
    if (IsInRunRange(rate, kFadeRateRange, kAudioManagerModule, ChannelName(channel), "fade rate"))
        channels_[Index(channel)].fadeRate = std::max(rate, kMinFadeRate);
}

void CAudioManager::Update(float dt)
{
    // While paused, channel volumes freeze as well.
    if (paused_)
        return;
    for (SAudioChannel& channel : channels_)
        channel.volume = MoveToward(channel.volume, channel.targetVolume, channel.fadeRate * dt);
    // Without a device the volumes still glide, so their getters keep reporting them.
    if (!devicePresent_)
        return;
    UpdateTracks(sounds_, dt);
    UpdateTracks(ambientSounds_, dt);
    UpdateTracks(musics_, dt);

    // The scripts hear of ended music only after the pass, so a callback that removes or loads
    // tracks never changes a list while it is walked.
    std::vector<std::string> ended;
    // Only the ambient and music lists give end notices; ambient tracks derive from the music
    // track.
    CollectEnded(ambientSounds_, ended);
    CollectEnded(musics_, ended);
    ReportMusicEnds(ended);
}

template <class T>
void CAudioManager::UpdateTracks(TrackList<T>& list, float dt)
{
    for (const std::unique_ptr<T>& track : list) {
        // Paused tracks get neither an update nor a volume change.
        if (track->IsPaused())
            continue;
        track->Update(dt);
        track->ApplyVolume();
    }
}

template <class T>
void CAudioManager::CollectEnded(const TrackList<T>& list, std::vector<std::string>& ended)
{
    for (const std::unique_ptr<T>& track : list)
        if (track->TakeEndNotice())
            ended.push_back(track->GetName());
}

void CAudioManager::ReportMusicEnds(const std::vector<std::string>& ended)
{
    if (ended.empty() || !musicEndCallback_)
        return;
    reportingEnds_ = true;
    for (const std::string& name : ended)
        if (musicEndCallback_)
            musicEndCallback_->Invoke(name, true);
    reportingEnds_ = false;
    // Retired callbacks are freed only after the last call has returned.
    retiredCallbacks_.clear();
}

// What plays is paused and listed to come back; what the scripts paused stays paused. Either way
// the stream lets go of its thread while the game is away.
template <class T>
void CAudioManager::PauseEvery(const TrackList<T>& list, std::vector<CTrack*>& paused)
{
    for (const std::unique_ptr<T>& track : list) {
        // Only playing tracks are recorded, so ResumeAll restarts those and leaves tracks paused
        // by scripts paused.
        if (track->IsPlaying()) {
            paused.push_back(track.get());
            track->Pause();
        }
        // Called for every track, playing or not.
        track->StopAtPosition();
    }
}

void CAudioManager::PauseAll()
{
    if (paused_)
        return;
    paused_ = true;
    // Set even without a device, so Update stops gliding volumes too.
    if (!devicePresent_)
        return;
    // Each list is expected empty: ResumeAll empties them, and paused_ turns away a second
    // PauseAll.
    ZAV_CHECK(kAudioManagerModule, pausedMusics_.empty());
    ZAV_CHECK(kAudioManagerModule, pausedAmbientSounds_.empty());
    ZAV_CHECK(kAudioManagerModule, pausedSounds_.empty());
    PauseEvery(musics_, pausedMusics_);
    PauseEvery(ambientSounds_, pausedAmbientSounds_);
    PauseEvery(sounds_, pausedSounds_);
}

void CAudioManager::PauseDevice()
{
    // Acts only between PauseAll and ResumeAll.
    if (paused_ && devicePresent_)
        device_.Pause();
}

void CAudioManager::ResumeAll()
{
    if (!paused_)
        return;
    paused_ = false;
    if (!devicePresent_)
        return;
    // The device mixes again before any track is told to play.
    device_.Resume();
    for (CTrack* track : pausedMusics_) {
        track->Play();
        // Music tracks come back with looping switched off.
        track->SetLoop(false);
    }
    for (CTrack* track : pausedAmbientSounds_)
        track->Play();
    // A sound started cyclic comes back without its cyclic flag and plays to its end once.
    for (CTrack* track : pausedSounds_)
        track->Play();
    pausedMusics_.clear();
    pausedAmbientSounds_.clear();
    pausedSounds_.clear();
    // Applies volumes and reports ended music at once instead of waiting for the next frame; a dt
    // of 0 moves no channel volume.
    Update(0.0f);
}

std::size_t CAudioManager::GetPausedTrackCount() const
{
    return pausedMusics_.size() + pausedAmbientSounds_.size() + pausedSounds_.size();
}

template <class T>
void CAudioManager::StopEvery(const TrackList<T>& list)
{
    for (const std::unique_ptr<T>& track : list)
        track->Stop();
}

} // namespace ZAV
