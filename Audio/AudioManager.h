#pragma once

#include "Audio/AmbientSoundTrack.h"
#include "Audio/AudioChannel.h"
#include "Audio/AudioDevice.h"
#include "Audio/MusicTrack.h"
#include "Audio/SoundTrack.h"
#include "Scripting/Binding/LiveObject.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ZAV {

class CScriptInvokeProvider;

// Owns every loaded sound of the game: loads, finds, plays and stops tracks by name on four
// channels (music, ambient, sound, voice), moves channel volumes toward their targets, pauses
// everything while the window is in the background, and calls the script's music-end function
// when a music track comes to its end. Without an audio device it still exists and every track
// operation does nothing. Scripts reach the one instance as "AM".
class CAudioManager : public Lua::CLiveObject {
public:
    static constexpr const char* kMusicEndFunction = "PlayRandomMusic";

    CAudioManager();
    ~CAudioManager();
    CAudioManager(const CAudioManager&) = delete;
    CAudioManager& operator=(const CAudioManager&) = delete;

    // The live manager of the process, or null.
    static CAudioManager* GetInstance();

    // Sets the script global "AM" and the music-end function "PlayRandomMusic".
    void InitScriptHooks();
    void SetMusicEndCallback(const std::string& functionName);
    bool HasMusicEndCallback() const { return musicEndCallback_ != nullptr; }
    // The four channel volumes from the settings file ("Configuration": "MusicVolume",
    // "AmbientSoundVolume", "SoundVolume", "VoiceSoundVolume"; 0.5 by default), clamped, as
    // volume and target at once.
    void LoadChannelVolumes();

    void Update(float dt);
    // The window went to the background: every playing track pauses until ResumeAll, and no
    // stream keeps a thread meanwhile.
    void PauseAll();
    // While paused, with nothing else to be heard (the frames have stopped): the device stops
    // mixing as well, so that nothing of the sound wakes the process. ResumeAll resumes it.
    void PauseDevice();
    void ResumeAll();
    bool IsPaused() const { return paused_; }
    bool IsDevicePaused() const { return device_.IsPaused(); }
    bool IsDevicePresent() const { return devicePresent_; }

    bool LoadMusic(const std::string& name, const std::string& path);
    bool LoadAmbientSound(const std::string& name, const std::string& path);
    bool LoadSound(const std::string& name, const std::string& path);
    bool LoadVoiceSound(const std::string& name, const std::string& path);
    bool IsMusicLoaded(const std::string& name) const;
    bool IsAmbientSoundLoaded(const std::string& name) const;
    bool IsSoundLoaded(const std::string& name) const;
    void RemoveMusic(const std::string& name);
    void RemoveAmbientSound(const std::string& name);
    void RemoveSound(const std::string& name);

    void PlayMusic(const std::string& name, bool fade);
    void StopMusic(const std::string& name, bool fade);
    void PlayAmbientSound(const std::string& name, bool fade);
    void StopAmbientSound(const std::string& name, bool fade);
    void PlaySound(const std::string& name) { PlaySoundTrack(name, false); }
    void PlaySoundCyclic(const std::string& name) { PlaySoundTrack(name, true); }
    void PlaySoundTrack(const std::string& name, bool cyclic);
    void StopSound(const std::string& name);
    void SetMusicTrackVolume(const std::string& name, float volume);
    void SetAmbientSoundTrackVolume(const std::string& name, float volume);
    void SetSoundTrackVolume(const std::string& name, float volume);

    // Lookups with the "hasn't been previously loaded." report once the application is fully
    // initialised; none without a device.
    CMusicTrack* FindMusicTrack(const std::string& name) const;
    CAmbientSoundTrack* FindAmbientSoundTrack(const std::string& name) const;
    CSoundTrack* FindSoundTrack(const std::string& name) const;
    // The same without any report.
    CMusicTrack* FindMusicTrackQuietly(const std::string& name) const;
    CAmbientSoundTrack* FindAmbientSoundTrackQuietly(const std::string& name) const;
    CSoundTrack* FindSoundTrackQuietly(const std::string& name) const;

    CMusicTrack* GetCurrentMusicTrack() const;
    const std::string& GetCurrentMusicTrackName() const { return currentMusicName_; }
    bool IsCurrentMusicTrackPlaying() const;
    float GetCurrentMusicTrackDuration() const;
    float GetCurrentMusicTrackPosition() const;
    void SetCurrentMusicTrackPosition(float seconds);
    float GetCurrentMusicTrackPitch() const;
    void SetCurrentMusicTrackPitch(float pitch);
    void SetCurrentMusicCyclic(bool cyclic);

    const SAudioChannel& GetChannel(EAudioChannel channel) const { return channels_[Index(channel)]; }
    void SetChannelVolume(EAudioChannel channel, float volume);
    void TurnChannelVolumeTo(EAudioChannel channel, float volume);
    void SetChannelRatio(EAudioChannel channel, float ratio) { channels_[Index(channel)].ratio = ratio; }
    void SetChannelFadeRate(EAudioChannel channel, float rate);
    float GetChannelGain(EAudioChannel channel) const { return GetChannel(channel).Gain(); }

    void SetMusicVolume(float v) { SetChannelVolume(EAudioChannel::Music, v); }
    void SetAmbientSoundVolume(float v) { SetChannelVolume(EAudioChannel::Ambient, v); }
    void SetSoundVolume(float v) { SetChannelVolume(EAudioChannel::Sound, v); }
    void SetVoiceSoundVolume(float v) { SetChannelVolume(EAudioChannel::Voice, v); }
    void TurnMusicVolumeTo(float v) { TurnChannelVolumeTo(EAudioChannel::Music, v); }
    void TurnAmbientSoundVolumeTo(float v) { TurnChannelVolumeTo(EAudioChannel::Ambient, v); }
    void TurnSoundVolumeTo(float v) { TurnChannelVolumeTo(EAudioChannel::Sound, v); }
    void TurnVoiceSoundVolumeTo(float v) { TurnChannelVolumeTo(EAudioChannel::Voice, v); }
    float GetMusicVolume() const { return GetChannel(EAudioChannel::Music).volume; }
    float GetAmbientSoundVolume() const { return GetChannel(EAudioChannel::Ambient).volume; }
    float GetSoundVolume() const { return GetChannel(EAudioChannel::Sound).volume; }
    float GetVoiceSoundVolume() const { return GetChannel(EAudioChannel::Voice).volume; }
    float GetMusicTargetVolume() const { return GetChannel(EAudioChannel::Music).targetVolume; }
    float GetAmbientSoundTargetVolume() const { return GetChannel(EAudioChannel::Ambient).targetVolume; }
    float GetSoundTargetVolume() const { return GetChannel(EAudioChannel::Sound).targetVolume; }
    float GetVoiceSoundTargetVolume() const { return GetChannel(EAudioChannel::Voice).targetVolume; }
    float GetMusicChannelGain() const { return GetChannelGain(EAudioChannel::Music); }
    float GetAmbientSoundChannelGain() const { return GetChannelGain(EAudioChannel::Ambient); }
    float GetSoundChannelGain() const { return GetChannelGain(EAudioChannel::Sound); }
    float GetVoiceSoundChannelGain() const { return GetChannelGain(EAudioChannel::Voice); }
    void SetMusicVolumeRatio(float r) { SetChannelRatio(EAudioChannel::Music, r); }
    void SetAmbientSoundVolumeRatio(float r) { SetChannelRatio(EAudioChannel::Ambient, r); }
    void SetSoundVolumeRatio(float r) { SetChannelRatio(EAudioChannel::Sound, r); }
    void SetVoiceSoundVolumeRatio(float r) { SetChannelRatio(EAudioChannel::Voice, r); }
    float GetMusicVolumeRatio() const { return GetChannel(EAudioChannel::Music).ratio; }
    float GetAmbientSoundVolumeRatio() const { return GetChannel(EAudioChannel::Ambient).ratio; }
    float GetSoundVolumeRatio() const { return GetChannel(EAudioChannel::Sound).ratio; }
    float GetVoiceSoundVolumeRatio() const { return GetChannel(EAudioChannel::Voice).ratio; }
    void SetMusicFadeRate(float r) { SetChannelFadeRate(EAudioChannel::Music, r); }
    void SetAmbientSoundFadeRate(float r) { SetChannelFadeRate(EAudioChannel::Ambient, r); }
    void SetSoundFadeRate(float r) { SetChannelFadeRate(EAudioChannel::Sound, r); }
    void SetVoiceSoundFadeRate(float r) { SetChannelFadeRate(EAudioChannel::Voice, r); }
    float GetMusicFadeRate() const { return GetChannel(EAudioChannel::Music).fadeRate; }
    float GetAmbientSoundFadeRate() const { return GetChannel(EAudioChannel::Ambient).fadeRate; }
    float GetSoundFadeRate() const { return GetChannel(EAudioChannel::Sound).fadeRate; }
    float GetVoiceSoundFadeRate() const { return GetChannel(EAudioChannel::Voice).fadeRate; }

    // Tracks of each list, in load order; the paused lists hold tracks of these lists.
    std::size_t GetMusicCount() const { return musics_.size(); }
    std::size_t GetAmbientSoundCount() const { return ambientSounds_.size(); }
    std::size_t GetSoundCount() const { return sounds_.size(); }
    std::size_t GetPausedTrackCount() const;

private:
    template <class T>
    using TrackList = std::vector<std::unique_ptr<T>>;
    enum class ETrackKind { Music, Ambient, Sound, Voice };

    static constexpr std::size_t Index(EAudioChannel channel) { return static_cast<std::size_t>(channel); }

    template <class T>
    static T* FindIn(const TrackList<T>& list, const std::string& name);
    template <class T>
    T* FindReporting(const TrackList<T>& list, const std::string& name) const;
    template <class T>
    void UpdateTracks(TrackList<T>& list, float dt);
    template <class T>
    void Remove(TrackList<T>& list, std::vector<CTrack*>& paused, const std::string& name);
    template <class T>
    void SetTrackVolume(const TrackList<T>& list, const std::string& name, float volume);
    template <class T>
    void StopEvery(const TrackList<T>& list);
    template <class T>
    void PauseEvery(const TrackList<T>& list, std::vector<CTrack*>& paused);
    template <class T>
    void CollectEnded(const TrackList<T>& list, std::vector<std::string>& ended);

    bool Load(ETrackKind kind, const std::string& name, const std::string& path);
    bool IsLoaded(ETrackKind kind, const std::string& name) const;
    // The track a play or stop call works on: none without a device, and a name that is not
    // loaded is reported by the lookup and then once more naming the kind of track.
    template <class T>
    T* FindToCommand(const TrackList<T>& list, const std::string& name, const char* kind) const;
    void ReportMusicEnds(const std::vector<std::string>& ended);

    CAudioDevice device_;
    std::string currentMusicName_;
    TrackList<CMusicTrack> musics_;
    TrackList<CAmbientSoundTrack> ambientSounds_;
    // Sound and voice tracks share one list, so a name is either a sound or a voice.
    TrackList<CSoundTrack> sounds_;
    // Tracks paused by PauseAll, owned by the lists above.
    std::vector<CTrack*> pausedMusics_;
    std::vector<CTrack*> pausedAmbientSounds_;
    std::vector<CTrack*> pausedSounds_;
    std::unique_ptr<CScriptInvokeProvider> musicEndCallback_;
    // Callbacks replaced while the music-end calls run stay alive until the calls are over.
    std::vector<std::unique_ptr<CScriptInvokeProvider>> retiredCallbacks_;
    bool reportingEnds_ = false;
    std::array<SAudioChannel, kAudioChannelCount> channels_;
    bool paused_ = false;
    bool devicePresent_ = false;
};

} // namespace ZAV
