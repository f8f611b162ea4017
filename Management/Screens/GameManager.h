#pragma once

#include "Engine/Saving/Player.h"
#include "Management/Screens/ScreenManager.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct lua_State;

namespace ZAV {

class IGameManagerHost;

// The one object through which the game's scripts reach the players ("GM"), and the game's
// screen manager: it runs the script application manager at start-up, keeps the players with
// their profile files and the current player, applies the current player's settings, keeps the
// current scene's id and the debug switches. No profile is ever deleted because it could not be
// read, and a player's new profile is written completely before an old one is removed. Main
// thread only.
class CGameManager : public CScreenManager {
public:
    static constexpr const char* kCheatProfileNames[] = {"SunVeil47", "SunVeil58", "SunVeil69"};
    static constexpr const char* kAllTasksCheatProfileName = "SunVeil58";
    static constexpr const char* kGlobalEventsFileName = "GlobalEvents.txt";
    static constexpr const char* kApplicationScript = "ApplicationManager.lua";
    // Snapshots kept while the cheat mode is on; a long debugging session cannot fill the disk.
    static constexpr uint32_t kCheatSnapshotsKept = 100;

    explicit CGameManager(IGameManagerHost& host);
    // Saves the current player, unless the end's save was made (SaveForTheEnd).
    ~CGameManager() override;
    CGameManager(const CGameManager&) = delete;
    CGameManager& operator=(const CGameManager&) = delete;

    // Sets "GM", runs the application script, hands its application object to the engine and
    // loads the players.
    void Init(lua_State* L) override;

    // Players.
    void LoadPlayers();
    bool IsPlayerExist(const std::string& name) const;
    std::string GetPlayerName(unsigned index) const;
    CGameState* GetCurrPlayerGameState();
    std::string GetCurrPlayerName() const;
    bool IsCurrPlayerExist() const { return currentPlayer_ != nullptr; }
    CPlayer* GetCurrentPlayer() const { return currentPlayer_; }
    void SetCurrPlayer(const std::string& name);
    void AddPlayer(const std::string& name);
    void DeletePlayer(const std::string& name);
    void DeleteAllPlayers();
    unsigned GetProfilesCount() const { return static_cast<unsigned>(players_.size()); }
    void SaveCurrentPlayer();
    // The save of the game's end, made while nothing changes the player any more: the current
    // player is saved once, the manager's end saves nothing again. False (logged) when the profile
    // could not be written; true when it was, or when there is no current player.
    bool SaveForTheEnd();
    // False (logged) when the profile could not be written; no snapshot is taken then.
    bool SavePlayer(CPlayer& player);
    const std::string& GetCurrentSceneId() const { return currentSceneId_; }
    void SetCurrentSceneId(const std::string& id) { currentSceneId_ = id; }

    // Volumes: the setters set the channel (clamped) and the current player's setting (as
    // given); the "Turn" forms only the channel's target; the getters read the player's setting,
    // or the channel's target without a current player.
    float GetMusicVolume() const;
    float GetAmbientSoundVolume() const;
    float GetSoundVolume() const;
    float GetVoiceSoundVolume() const;
    void SetMusicVolume(float volume);
    void SetAmbientSoundVolume(float volume);
    void SetSoundVolume(float volume);
    void SetVoiceSoundVolume(float volume);
    void TurnMusicVolumeTo(float volume);
    void TurnAmbientSoundVolumeTo(float volume);
    void TurnSoundVolumeTo(float volume);
    void TurnVoiceSoundVolumeTo(float volume);

    // Screen options.
    void SetFullscreen(bool fullscreen);
    void SetCorrectAspectRatio(bool on);
    bool IsCorrectAspectRatio() const;
    void SetShowCustomCursor(bool on);
    bool IsShowCustomCursor() const;

    // Debug and cheat modes. The cheat mode needs the "-cheats_enabled" switch and a current
    // player with one of the cheat profile names, on every query.
    bool IsCheatProfileName() const;
    bool IsCheatMode() const;
    bool IsHoAllTasksMode() const;
    void SetHoAllTasksMode(bool on) { hoAllTasksMode_ = on; }
    bool IsShowActiveObjects() const;
    void SetShowActiveObjects(bool show);
    bool IsShowDebugInfo() const { return showDebugInfo_; }
    void SetShowDebugInfo(bool show) { showDebugInfo_ = show; }
    bool IsTraceGlobalEventsEnabled() const;
    void SetTraceGlobalEventsEnabled(bool on) { traceGlobalEvents_ = on; }
    std::string GetGlobalEventsFilePath() const;
    bool IsSaveGameStateSnapshotsEnabled() const;
    void SetSaveGameStateSnapshots(bool on) { saveGameStateSnapshots_ = on; }
    // The engine's start-up: the snapshot switch from "Debug"/"SaveGameStateSnapshots".
    void ReadSnapshotSwitchFromSettings();

    // Stems of the profiles the last LoadPlayers moved aside, joined with "|".
    std::string lastPlayersLoadResult_;
    // LoadPlayers found profiles but none marked current.
    bool isCurrentProfileCorrupted_ = false;

private:
    CPlayer* FindPlayer(const std::string& name) const;
    void SortPlayers();
    void ApplyPlayerSettings(CPlayer& player);
    void ApplyNoPlayerDefaults();
    // 0: no limit.
    unsigned GetMaxProfilesCount() const;
    void NotifyCurrentPlayerChanged();
    FS::Path PlayersPath() const;

    IGameManagerHost& host_;
    std::string currentSceneId_;
    std::vector<std::unique_ptr<CPlayer>> players_;
    CPlayer* currentPlayer_ = nullptr;
    // What the end's save gave, once made.
    std::optional<bool> endSave_;
    bool showActiveObjects_ = false;
    bool hoAllTasksMode_ = false;
    bool saveGameStateSnapshots_ = false;
    bool traceGlobalEvents_ = false;
    bool showDebugInfo_ = false;
};

} // namespace ZAV
