/*
 * Carries the current player's sound and screen settings to the audio manager, the engine host and
 * the platform settings file. One pointer-to-member entry per channel drives every volume getter,
 * setter and fade; ApplyPlayerSettings pushes a whole player's settings at once, and
 * ApplyNoPlayerDefaults stands in when there is no player. Setters write the player only when one
 * is current.
 */
#include "Audio/AudioManager.h"
#include "Helpers/LivePointer.h"
#include "Management/Screens/GameManager.h"
#include "Management/Screens/GameManagerHost.h"
#include "Management/Screens/GameManagerPlatform.h"

#include <algorithm>

namespace ZAV {

namespace {

// The four channels with the player settings that hold their volumes.
struct SChannelSetting {
    EAudioChannel channel;
    // Selects which float of a player's settings belongs to the channel, so one helper serves all
    // four channels.
    float SPlayerSettings::*volume;
};

constexpr SChannelSetting kMusic{EAudioChannel::Music, &SPlayerSettings::musicVolume};
constexpr SChannelSetting kAmbient{EAudioChannel::Ambient, &SPlayerSettings::ambientVolume};
constexpr SChannelSetting kSound{EAudioChannel::Sound, &SPlayerSettings::soundVolume};
constexpr SChannelSetting kVoice{EAudioChannel::Voice, &SPlayerSettings::voiceVolume};

float Clamped(float volume)
{
    // Example: 1.5 gives 1.0 and -0.2 gives 0.0; only the value that reaches the audio manager is
    // clamped.
    return std::clamp(volume, 0.0f, 1.0f);
}

void SetChannel(EAudioChannel channel, float volume)
{
    if (CAudioManager* audio = CAudioManager::GetInstance())
        audio->SetChannelVolume(channel, Clamped(volume));
}

float GetVolume(const CPlayer* player, const SChannelSetting& setting)
{
    if (player)
        return player->Settings().*setting.volume;
    const CAudioManager* audio = CAudioManager::GetInstance();
    // The target, so during a fade this is the volume being turned to, not the one heard now.
    return audio ? audio->GetChannel(setting.channel).targetVolume : kDefaultChannelVolume;
}

void SetVolume(CPlayer* player, const SChannelSetting& setting, float volume)
{
    SetChannel(setting.channel, volume);
    if (player)
        player->Settings().*setting.volume = volume;
}

// Leaves the player's settings alone, so a later getter with a current player, or
// ApplyPlayerSettings, goes back to the stored volume.
void TurnVolume(const SChannelSetting& setting, float volume)
{
    if (CAudioManager* audio = CAudioManager::GetInstance())
        audio->TurnChannelVolumeTo(setting.channel, Clamped(volume));
}

} // namespace

float CGameManager::GetMusicVolume() const
{
    return GetVolume(currentPlayer_, kMusic);
}
float CGameManager::GetAmbientSoundVolume() const
{
    return GetVolume(currentPlayer_, kAmbient);
}
float CGameManager::GetSoundVolume() const
{
    return GetVolume(currentPlayer_, kSound);
}
float CGameManager::GetVoiceSoundVolume() const
{
    return GetVolume(currentPlayer_, kVoice);
}
void CGameManager::SetMusicVolume(float volume)
{
    SetVolume(currentPlayer_, kMusic, volume);
}
void CGameManager::SetAmbientSoundVolume(float volume)
{
    SetVolume(currentPlayer_, kAmbient, volume);
}
void CGameManager::SetSoundVolume(float volume)
{
    SetVolume(currentPlayer_, kSound, volume);
}
void CGameManager::SetVoiceSoundVolume(float volume)
{
    SetVolume(currentPlayer_, kVoice, volume);
}
void CGameManager::TurnMusicVolumeTo(float volume)
{
    TurnVolume(kMusic, volume);
}
void CGameManager::TurnAmbientSoundVolumeTo(float volume)
{
    TurnVolume(kAmbient, volume);
}
void CGameManager::TurnSoundVolumeTo(float volume)
{
    TurnVolume(kSound, volume);
}
void CGameManager::TurnVoiceSoundVolumeTo(float volume)
{
    TurnVolume(kVoice, volume);
}

// A copy of the settings: the engine may tell the scripts of a refused window mode, and a
// script may delete the player meanwhile.
void CGameManager::ApplyPlayerSettings(CPlayer& player)
{
    // Reads null once the player is deleted during the host calls below, when the reference
    // parameter would dangle.
    const CLivePointer<CPlayer> applied(&player);
    const SPlayerSettings settings = player.Settings();
    for (const SChannelSetting& setting : {kMusic, kAmbient, kSound, kVoice})
        SetChannel(setting.channel, settings.*setting.volume);
    host_.SetFullscreen(settings.fullscreen);
    host_.SetCursorMode(settings.customCursor ? 1 : 2);
    // Goes through SetCorrectAspectRatio, so the settings file and the current player's flag are
    // written too; on a portrait display both become on whatever the player chose.
    SetCorrectAspectRatio(settings.aspectRatio || host_.IsPortraitDisplay());
    // Stores the mode the platform ended in: a player saved as windowed whose windowed mode is
    // refused is stored as fullscreen.
    if (CPlayer* still = applied.Get())
        still->Settings().fullscreen = !GameManagerPlatform::IsWindowed();
}

void CGameManager::ApplyNoPlayerDefaults()
{
    for (const SChannelSetting& setting : {kMusic, kAmbient, kSound, kVoice})
        SetChannel(setting.channel, kDefaultChannelVolume);
    host_.SetFullscreen(true);
    // Only the platform state changes here; the settings file keeps its aspect-ratio value, and
    // the cursor mode is left as it is.
    GameManagerPlatform::SetState(nreBoolState::AspectRatioCorrection, false);
}

void CGameManager::SetFullscreen(bool fullscreen)
{
    host_.SetFullscreen(fullscreen);
    const bool windowed = GameManagerPlatform::IsWindowed();
    // Records the resulting mode, which differs from the request when the engine refuses windowed
    // mode.
    GameManagerPlatform::WriteSettingInt("Layout", "Fullscreen", windowed ? 0 : 1);
    if (currentPlayer_)
        currentPlayer_->Settings().fullscreen = !windowed;
}

void CGameManager::SetCorrectAspectRatio(bool on)
{
    GameManagerPlatform::WriteSettingInt("Layout", "AspectRatioCorrection", on ? 1 : 0);
    GameManagerPlatform::SetState(nreBoolState::AspectRatioCorrection, on);
    if (currentPlayer_)
        currentPlayer_->Settings().aspectRatio = on;
}

bool CGameManager::IsCorrectAspectRatio() const
{
    // Without a player this is false while IsShowCustomCursor is true: the two defaults differ.
    return currentPlayer_ && currentPlayer_->Settings().aspectRatio;
}

void CGameManager::SetShowCustomCursor(bool on)
{
    host_.SetCursorMode(on ? 1 : 2);
    if (currentPlayer_)
        currentPlayer_->Settings().customCursor = on;
}

bool CGameManager::IsShowCustomCursor() const
{
    return !currentPlayer_ || currentPlayer_->Settings().customCursor;
}

} // namespace ZAV
