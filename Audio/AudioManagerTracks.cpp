/*
 * Keeps the audio manager's named tracks in three owning lists: music, ambient sounds, and sounds,
 * where voice sounds are stored as well. It implements loading, lookup, removal and the play, stop
 * and volume commands on those lists. Load resolves a path, opens a stream from a disk file or
 * from a source held in memory, and wraps the stream in the track type of its kind, bound to that
 * kind's channel. Lookups come in three strengths: FindIn is silent, FindReporting logs a missing
 * name, and FindToCommand adds a kind-specific message. Music has one current track, held by name
 * in currentMusicName_, which PlayMusic switches and the current-track members read.
 */
#include "Audio/AudioManager.h"

#include "Audio/AudioEngineLink.h"
#include "Audio/AudioFileDataSource.h"
#include "Audio/AudioMemoryDataSource.h"
#include "Audio/VoiceSoundTrack.h"
#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"

#include <algorithm>
#include <string_view>

namespace ZAV {

namespace {

constexpr std::string_view kAudioManagerTracksModule = ZAV_LOG_MODULE("Audio/AudioManager");
constexpr const char* kMusicKind = "music";
constexpr const char* kAmbientKind = "ambient sound";
constexpr const char* kSoundKind = "sound";

// Missing-track errors are logged only once the app reports itself fully initialized, so lookups
// made during startup stay silent.
bool IsFullyInitialized()
{
    return GetAudioEngineLink().IsAppFullyInitialized();
}

} // namespace

// Linear scan by name that returns the first match. The pointer stays owned by the list and is
// valid until Remove erases that entry.
template <class T>
T* CAudioManager::FindIn(const TrackList<T>& list, const std::string& name)
{
    for (const std::unique_ptr<T>& track : list)
        if (track->GetName() == name)
            return track.get();
    return nullptr;
}

// Gives no track at all while devicePresent_ is false.
template <class T>
T* CAudioManager::FindReporting(const TrackList<T>& list, const std::string& name) const
{
    if (!devicePresent_)
        return nullptr;
    T* track = FindIn(list, name);
    if (!track && IsFullyInitialized())
        ReportError(kAudioManagerTracksModule, name + " - hasn't been previously loaded.");
    return track;
}

// Used by the play and stop commands. A missing name logs two errors after full initialization:
// the generic one from FindReporting and then this kind-specific one.
template <class T>
T* CAudioManager::FindToCommand(const TrackList<T>& list, const std::string& name, const char* kind) const
{
    if (!devicePresent_)
        return nullptr;
    T* track = FindReporting(list, name);
    if (!track && IsFullyInitialized())
        ReportError(kAudioManagerTracksModule, name + " - " + kind + " with such name was not previously loaded.");
    return track;
}

CMusicTrack* CAudioManager::FindMusicTrack(const std::string& name) const
{
    return FindReporting(musics_, name);
}

CAmbientSoundTrack* CAudioManager::FindAmbientSoundTrack(const std::string& name) const
{
    return FindReporting(ambientSounds_, name);
}

CSoundTrack* CAudioManager::FindSoundTrack(const std::string& name) const
{
    return FindReporting(sounds_, name);
}

// The quiet lookups are used by the script handles in Music.cpp and Sound.cpp, which search on
// every use and must not log each time a track is gone.
CMusicTrack* CAudioManager::FindMusicTrackQuietly(const std::string& name) const
{
    return devicePresent_ ? FindIn(musics_, name) : nullptr;
}

CAmbientSoundTrack* CAudioManager::FindAmbientSoundTrackQuietly(const std::string& name) const
{
    return devicePresent_ ? FindIn(ambientSounds_, name) : nullptr;
}

CSoundTrack* CAudioManager::FindSoundTrackQuietly(const std::string& name) const
{
    return devicePresent_ ? FindIn(sounds_, name) : nullptr;
}

// The four load wrappers differ only in the kind they pass on; see Load.
bool CAudioManager::LoadMusic(const std::string& name, const std::string& path)
{
    return Load(ETrackKind::Music, name, path);
}

bool CAudioManager::LoadAmbientSound(const std::string& name, const std::string& path)
{
    return Load(ETrackKind::Ambient, name, path);
}

bool CAudioManager::LoadSound(const std::string& name, const std::string& path)
{
    return Load(ETrackKind::Sound, name, path);
}

bool CAudioManager::LoadVoiceSound(const std::string& name, const std::string& path)
{
    return Load(ETrackKind::Voice, name, path);
}

// Sound and voice share sounds_, so their names collide. Loading a voice under a name already used
// by a sound returns true without loading anything.
bool CAudioManager::IsLoaded(ETrackKind kind, const std::string& name) const
{
    switch (kind) {
    case ETrackKind::Music: return FindIn(musics_, name) != nullptr;
    case ETrackKind::Ambient: return FindIn(ambientSounds_, name) != nullptr;
    case ETrackKind::Sound:
    case ETrackKind::Voice: break;
    }
    return FindIn(sounds_, name) != nullptr;
}

// Returns true for a new load, for a name already loaded, and when there is no device. For a name
// already loaded the path is ignored: LoadMusic("theme","a.ogg") followed by
// LoadMusic("theme","b.ogg") keeps a.ogg. It returns false only when the stream cannot be opened.
bool CAudioManager::Load(ETrackKind kind, const std::string& name, const std::string& path)
{
    if (!devicePresent_)
        return true;
    const FS::Path requested = FS::ToPath(path);
    if (IsLoaded(kind, name))
        return true;
    const FS::Path resolved = GetAudioEngineLink().GetResolvedPath(requested);
    const bool onDisk = FS::IsRegularFile(resolved);
    // A missing file is only reported here; loading goes on and the memory source is tried.
    if (!onDisk && !ExistsOnDiskOrInPack(resolved))
        ReportError(kAudioManagerTracksModule, path + " - file doesn't exist.");
    ValidateResourcePath(resolved, true);

    // Regular files on disk are streamed from a file source; anything else is given to the memory
    // source.
    std::unique_ptr<sf::InputStream> source;
    if (onDisk)
        source = std::make_unique<CAudioFileDataSource>(resolved);
    else
        source = std::make_unique<CAudioMemoryDataSource>(resolved);
    // The stream keeps reading from source after opening, so both are moved into the same track
    // below to keep the source alive as long as the stream.
    auto music = std::make_unique<CMusicStream>();
    // A stream without a source (the device has none left) could never be heard.
    if (!music->HasSource() || !music->openFromStream(*source)) {
        music.reset();
        ReportError(kAudioManagerTracksModule, name + " - can't load. Path - " + FS::ToString(resolved));
        return false;
    }

    // Maps each kind to its own channel: a voice gets the voice channel even though it is stored
    // in sounds_.
    const SAudioChannel& channel = channels_[Index(kind == ETrackKind::Music     ? EAudioChannel::Music
                                                   : kind == ETrackKind::Ambient ? EAudioChannel::Ambient
                                                   : kind == ETrackKind::Sound   ? EAudioChannel::Sound
                                                                                 : EAudioChannel::Voice)];
    switch (kind) {
    case ETrackKind::Music:
        musics_.push_back(std::make_unique<CMusicTrack>(name, std::move(music), std::move(source), channel));
        break;
    case ETrackKind::Ambient:
        ambientSounds_.push_back(
            std::make_unique<CAmbientSoundTrack>(name, std::move(music), std::move(source), channel));
        break;
    case ETrackKind::Sound:
        sounds_.push_back(std::make_unique<CSoundTrack>(name, std::move(music), std::move(source), channel));
        break;
    case ETrackKind::Voice:
        // Since voice tracks sit in sounds_, the sound commands and volume setters reach them by
        // name too.
        sounds_.push_back(std::make_unique<CVoiceSoundTrack>(name, std::move(music), std::move(source), channel));
        break;
    }
    return true;
}

bool CAudioManager::IsMusicLoaded(const std::string& name) const
{
    return devicePresent_ && FindIn(musics_, name) != nullptr;
}

bool CAudioManager::IsAmbientSoundLoaded(const std::string& name) const
{
    return devicePresent_ && FindIn(ambientSounds_, name) != nullptr;
}

bool CAudioManager::IsSoundLoaded(const std::string& name) const
{
    return devicePresent_ && FindIn(sounds_, name) != nullptr;
}

template <class T>
void CAudioManager::Remove(TrackList<T>& list, std::vector<CTrack*>& paused, const std::string& name)
{
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const std::unique_ptr<T>& track) { return track->GetName() == name; });
    if (found == list.end())
        return;
    // A removed track must not come back to life through ResumeAll.
    std::erase(paused, found->get());
    // The track pointer was taken above, before this erase destroys the track. An unknown name
    // does nothing and logs nothing. Removing the current music leaves currentMusicName_ set, so
    // the current-track getters then return their defaults.
    list.erase(found);
}

void CAudioManager::RemoveMusic(const std::string& name)
{
    Remove(musics_, pausedMusics_, name);
}

void CAudioManager::RemoveAmbientSound(const std::string& name)
{
    Remove(ambientSounds_, pausedAmbientSounds_, name);
}

void CAudioManager::RemoveSound(const std::string& name)
{
    Remove(sounds_, pausedSounds_, name);
}

// The previous current track stops with the same fade setting the new one starts with. Playing the
// name that is already current stops that track and then plays it again.
void CAudioManager::PlayMusic(const std::string& name, bool fade)
{
    CMusicTrack* track = FindToCommand(musics_, name, kMusicKind);
    if (!track)
        return;
    if (!currentMusicName_.empty()) {
        if (CMusicTrack* current = FindMusicTrack(currentMusicName_)) {
            current->SetFading(fade);
            current->Stop();
        }
    }
    track->SetFading(fade);
    track->Play();
    // The track's own Play sets the stream looping; turning that off here makes current music play
    // once, and SetNotifyOnEnd lets its end be reported.
    track->SetLoop(false);
    track->SetNotifyOnEnd(true);
    currentMusicName_ = name;
}

void CAudioManager::StopMusic(const std::string& name, bool fade)
{
    CMusicTrack* track = FindToCommand(musics_, name, kMusicKind);
    if (!track)
        return;
    track->SetFading(fade);
    track->Stop();
    // Clears the current music whatever name was stopped. For example, with "a" current,
    // StopMusic("b") leaves "a" playing but no longer current.
    currentMusicName_.clear();
}

void CAudioManager::PlayAmbientSound(const std::string& name, bool fade)
{
    CAmbientSoundTrack* track = FindToCommand(ambientSounds_, name, kAmbientKind);
    if (!track)
        return;
    track->SetFading(fade);
    track->Play();
}

void CAudioManager::StopAmbientSound(const std::string& name, bool fade)
{
    CAmbientSoundTrack* track = FindToCommand(ambientSounds_, name, kAmbientKind);
    if (!track)
        return;
    track->SetFading(fade);
    track->Stop();
}

void CAudioManager::PlaySoundTrack(const std::string& name, bool cyclic)
{
    CSoundTrack* track = FindToCommand(sounds_, name, kSoundKind);
    if (!track)
        return;
    // A cyclic request goes through PlayCyclic(true); otherwise the track plays once.
    if (cyclic)
        track->PlayCyclic(true);
    else
        track->Play();
}

void CAudioManager::StopSound(const std::string& name)
{
    CSoundTrack* track = FindToCommand(sounds_, name, kSoundKind);
    if (!track)
        return;
    track->Stop();
}

// Has no device check and no report, so an unknown name is silently ignored.
template <class T>
void CAudioManager::SetTrackVolume(const TrackList<T>& list, const std::string& name, float volume)
{
    if (T* track = FindIn(list, name))
        track->SetVolume(volume);
}

void CAudioManager::SetMusicTrackVolume(const std::string& name, float volume)
{
    SetTrackVolume(musics_, name, volume);
}

void CAudioManager::SetAmbientSoundTrackVolume(const std::string& name, float volume)
{
    SetTrackVolume(ambientSounds_, name, volume);
}

void CAudioManager::SetSoundTrackVolume(const std::string& name, float volume)
{
    SetTrackVolume(sounds_, name, volume);
}

// With no current music, every current-track getter returns 0 or false and every setter does
// nothing.
CMusicTrack* CAudioManager::GetCurrentMusicTrack() const
{
    // The empty name stands for no current music and skips the lookup, which would otherwise log
    // an error for it.
    return currentMusicName_.empty() ? nullptr : FindMusicTrack(currentMusicName_);
}

bool CAudioManager::IsCurrentMusicTrackPlaying() const
{
    const CMusicTrack* track = GetCurrentMusicTrack();
    return track && track->IsPlaying();
}

float CAudioManager::GetCurrentMusicTrackDuration() const
{
    const CMusicTrack* track = GetCurrentMusicTrack();
    return track ? track->GetDuration() : 0.0f;
}

float CAudioManager::GetCurrentMusicTrackPosition() const
{
    const CMusicTrack* track = GetCurrentMusicTrack();
    return track ? track->GetPosition() : 0.0f;
}

void CAudioManager::SetCurrentMusicTrackPosition(float seconds)
{
    if (CMusicTrack* track = GetCurrentMusicTrack())
        track->SetPosition(seconds);
}

float CAudioManager::GetCurrentMusicTrackPitch() const
{
    const CMusicTrack* track = GetCurrentMusicTrack();
    return track ? track->GetPitch() : 0.0f;
}

void CAudioManager::SetCurrentMusicTrackPitch(float pitch)
{
    if (CMusicTrack* track = GetCurrentMusicTrack())
        track->SetPitch(pitch);
}

void CAudioManager::SetCurrentMusicCyclic(bool cyclic)
{
    if (CMusicTrack* track = GetCurrentMusicTrack())
        track->SetLoop(cyclic);
}

} // namespace ZAV
