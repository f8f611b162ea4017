/*
 * Exposes the audio manager to Lua scripts by registering one script class whose methods call
 * straight into CAudioManager. Scripts first load a track under a name with a path, then play,
 * stop, remove and tune it by that name. The four channels (music, ambient sound, sound, voice
 * sound) each get a volume ratio and a fade rate, read and written in get/set pairs. The
 * current-music members act only on the track that PlayMusic last made current.
 */
#include "Audio/AudioScript.h"

#include "Audio/AudioManager.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

// Registers members only and no constructor, so scripts can only call these methods on a manager
// object that is handed to them.
void RegisterAudioManagerScript(lua_State* L)
{
    // Each script name matches its member name. A new CAudioManager method becomes callable from
    // scripts only once a Def for it is added to this chain.
    Lua::CClass<CAudioManager>(L, "CAudioManager")
        .Def("LoadMusic", &CAudioManager::LoadMusic)
        .Def("IsMusicLoaded", &CAudioManager::IsMusicLoaded)
        .Def("RemoveMusic", &CAudioManager::RemoveMusic)
        .Def("PlayMusic", &CAudioManager::PlayMusic)
        .Def("StopMusic", &CAudioManager::StopMusic)
        .Def("SetMusicTrackVolume", &CAudioManager::SetMusicTrackVolume)
        .Def("LoadAmbientSound", &CAudioManager::LoadAmbientSound)
        .Def("IsAmbientSoundLoaded", &CAudioManager::IsAmbientSoundLoaded)
        .Def("RemoveAmbientSound", &CAudioManager::RemoveAmbientSound)
        .Def("PlayAmbientSound", &CAudioManager::PlayAmbientSound)
        .Def("StopAmbientSound", &CAudioManager::StopAmbientSound)
        .Def("SetAmbientSoundTrackVolume", &CAudioManager::SetAmbientSoundTrackVolume)
        .Def("LoadSound", &CAudioManager::LoadSound)
        .Def("LoadVoiceSound", &CAudioManager::LoadVoiceSound)
        .Def("IsSoundLoaded", &CAudioManager::IsSoundLoaded)
        .Def("RemoveSound", &CAudioManager::RemoveSound)
        .Def("PlaySound", &CAudioManager::PlaySound)
        .Def("PlaySoundCyclic", &CAudioManager::PlaySoundCyclic)
        .Def("StopSound", &CAudioManager::StopSound)
        .Def("SetSoundTrackVolume", &CAudioManager::SetSoundTrackVolume)
        .Def("SetMusicVolumeRatio", &CAudioManager::SetMusicVolumeRatio)
        .Def("GetMusicVolumeRatio", &CAudioManager::GetMusicVolumeRatio)
        .Def("SetAmbientSoundVolumeRatio", &CAudioManager::SetAmbientSoundVolumeRatio)
        .Def("GetAmbientSoundVolumeRatio", &CAudioManager::GetAmbientSoundVolumeRatio)
        .Def("SetSoundVolumeRatio", &CAudioManager::SetSoundVolumeRatio)
        .Def("GetSoundVolumeRatio", &CAudioManager::GetSoundVolumeRatio)
        .Def("SetVoiceSoundVolumeRatio", &CAudioManager::SetVoiceSoundVolumeRatio)
        .Def("GetVoiceSoundVolumeRatio", &CAudioManager::GetVoiceSoundVolumeRatio)
        .Def("GetCurrentMusicTrackName", &CAudioManager::GetCurrentMusicTrackName)
        .Def("IsCurrentMusicTrackPlaying", &CAudioManager::IsCurrentMusicTrackPlaying)
        .Def("GetCurrentMusicTrackDuration", &CAudioManager::GetCurrentMusicTrackDuration)
        .Def("GetCurrentMusicTrackPosition", &CAudioManager::GetCurrentMusicTrackPosition)
        .Def("SetCurrentMusicTrackPosition", &CAudioManager::SetCurrentMusicTrackPosition)
        .Def("GetCurrentMusicTrackPitch", &CAudioManager::GetCurrentMusicTrackPitch)
        .Def("SetCurrentMusicTrackPitch", &CAudioManager::SetCurrentMusicTrackPitch)
        .Def("SetCurrentMusicCyclic", &CAudioManager::SetCurrentMusicCyclic)
        .Def("SetMusicFadeRate", &CAudioManager::SetMusicFadeRate)
        .Def("GetMusicFadeRate", &CAudioManager::GetMusicFadeRate)
        .Def("SetAmbientSoundFadeRate", &CAudioManager::SetAmbientSoundFadeRate)
        .Def("GetAmbientSoundFadeRate", &CAudioManager::GetAmbientSoundFadeRate)
        .Def("SetSoundFadeRate", &CAudioManager::SetSoundFadeRate)
        .Def("GetSoundFadeRate", &CAudioManager::GetSoundFadeRate)
        .Def("SetVoiceSoundFadeRate", &CAudioManager::SetVoiceSoundFadeRate)
        .Def("GetVoiceSoundFadeRate", &CAudioManager::GetVoiceSoundFadeRate);
}

} // namespace ZAV
