/*
 * Binds the game manager for scripts. The screen-manager class is its base, so GM also answers
 * SetCurrentScreen and GetCurrentScreen; then come two public fields as properties and the player,
 * volume, screen-option and debug methods. LoadPlayers, SavePlayer, SaveForTheEnd,
 * GetCurrentPlayer, IsCheatProfileName and the snapshot switches are left unbound, so scripts
 * cannot call them.
 */
#include "Management/Screens/GameManagerScript.h"

#include "Management/Screens/GameManager.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

// The two fields are bound by member pointer under their C++ names, trailing underscores included,
// so renaming either field means changing every script that reads it.
void RegisterGameManagerScript(lua_State* L)
{
    using GM = CGameManager;
    // Each method is bound under the same name it has in C++, so a rename in C++ leaves scripts
    // working only if the string here is kept.
    Lua::CClass<GM>(L, "CGameManager")
        .Base<CScreenManager>()
        .Property("lastPlayersLoadResult_", &GM::lastPlayersLoadResult_)
        .Property("isCurrentProfileCorrupted_", &GM::isCurrentProfileCorrupted_)
        .Def("IsPlayerExist", &GM::IsPlayerExist)
        .Def("GetPlayerName", &GM::GetPlayerName)
        .Def("GetCurrPlayerGameState", &GM::GetCurrPlayerGameState)
        .Def("GetCurrPlayerName", &GM::GetCurrPlayerName)
        .Def("IsCurrPlayerExist", &GM::IsCurrPlayerExist)
        .Def("SetCurrPlayer", &GM::SetCurrPlayer)
        .Def("AddPlayer", &GM::AddPlayer)
        .Def("DeletePlayer", &GM::DeletePlayer)
        .Def("DeleteAllPlayers", &GM::DeleteAllPlayers)
        .Def("GetProfilesCount", &GM::GetProfilesCount)
        .Def("SaveCurrentPlayer", &GM::SaveCurrentPlayer)
        .Def("GetCurrentSceneId", &GM::GetCurrentSceneId)
        .Def("SetCurrentSceneId", &GM::SetCurrentSceneId)
        .Def("GetMusicVolume", &GM::GetMusicVolume)
        .Def("GetAmbientSoundVolume", &GM::GetAmbientSoundVolume)
        .Def("GetSoundVolume", &GM::GetSoundVolume)
        .Def("GetVoiceSoundVolume", &GM::GetVoiceSoundVolume)
        .Def("SetMusicVolume", &GM::SetMusicVolume)
        .Def("SetAmbientSoundVolume", &GM::SetAmbientSoundVolume)
        .Def("SetSoundVolume", &GM::SetSoundVolume)
        .Def("SetVoiceSoundVolume", &GM::SetVoiceSoundVolume)
        .Def("TurnMusicVolumeTo", &GM::TurnMusicVolumeTo)
        .Def("TurnAmbientSoundVolumeTo", &GM::TurnAmbientSoundVolumeTo)
        .Def("TurnSoundVolumeTo", &GM::TurnSoundVolumeTo)
        .Def("TurnVoiceSoundVolumeTo", &GM::TurnVoiceSoundVolumeTo)
        .Def("SetFullscreen", &GM::SetFullscreen)
        .Def("SetCorrectAspectRatio", &GM::SetCorrectAspectRatio)
        .Def("IsCorrectAspectRatio", &GM::IsCorrectAspectRatio)
        .Def("SetShowCustomCursor", &GM::SetShowCustomCursor)
        .Def("IsShowCustomCursor", &GM::IsShowCustomCursor)
        .Def("IsCheatMode", &GM::IsCheatMode)
        .Def("IsHoAllTasksMode", &GM::IsHoAllTasksMode)
        .Def("SetHoAllTasksMode", &GM::SetHoAllTasksMode)
        .Def("IsShowActiveObjects", &GM::IsShowActiveObjects)
        .Def("SetShowActiveObjects", &GM::SetShowActiveObjects)
        .Def("IsShowDebugInfo", &GM::IsShowDebugInfo)
        .Def("SetShowDebugInfo", &GM::SetShowDebugInfo)
        .Def("IsTraceGlobalEventsEnabled", &GM::IsTraceGlobalEventsEnabled)
        .Def("SetTraceGlobalEventsEnabled", &GM::SetTraceGlobalEventsEnabled)
        .Def("GetGlobalEventsFilePath", &GM::GetGlobalEventsFilePath);
}

} // namespace ZAV
