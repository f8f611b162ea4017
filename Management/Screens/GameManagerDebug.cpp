/*
 * Answers the debug and cheat queries; each cheat-gated one calls IsCheatMode, which rechecks the
 * switch and the current player's name on every call, so a player change takes effect at once
 * while the stored flags stay as set.
 */
#include "Management/Screens/GameManager.h"

#include "Engine/Screens/ScreenObject.h"
#include "Management/Screens/GameManagerHost.h"
#include "Management/Screens/GameManagerPlatform.h"

#include <algorithm>
#include <iterator>

namespace ZAV {

bool CGameManager::IsCheatProfileName() const
{
    return currentPlayer_ && std::find(std::begin(kCheatProfileNames), std::end(kCheatProfileNames),
                                       currentPlayer_->GetName()) != std::end(kCheatProfileNames);
}

// Both, always: a player who happens to take a cheat name in a shipped game gets nothing, and
// neither does the switch alone.
bool CGameManager::IsCheatMode() const
{
    return host_.IsCheatsSwitchGiven() && IsCheatProfileName();
}

bool CGameManager::IsHoAllTasksMode() const
{
    // IsCheatMode being true implies a current player, so the dereference is reached only with
    // one; the all-tasks profile name needs no flag.
    return IsCheatMode() && (hoAllTasksMode_ || currentPlayer_->GetName() == kAllTasksCheatProfileName);
}

bool CGameManager::IsShowActiveObjects() const
{
    return IsCheatMode() && showActiveObjects_;
}

void CGameManager::SetShowActiveObjects(bool show)
{
    showActiveObjects_ = show;
    // The flag is kept even when this returns early; stacked screens hear of it only here, once
    // per stack entry.
    if (!IsCheatMode() || !GetCurrentScreen())
        return;
    for (CScreenObject* screen : GetScreenStack())
        screen->ShowActiveObjects(showActiveObjects_);
}

bool CGameManager::IsTraceGlobalEventsEnabled() const
{
    return IsCheatMode() &&
           (traceGlobalEvents_ || GameManagerPlatform::ReadSettingInt("Debug", "TraceGlobalEvents") != 0);
}

std::string CGameManager::GetGlobalEventsFilePath() const
{
    return FS::ToString(host_.GetStoragePath() / kGlobalEventsFileName);
}

bool CGameManager::IsSaveGameStateSnapshotsEnabled() const
{
    // The only switch here that works without the cheat mode, and the cheat mode alone turns it on
    // too.
    return saveGameStateSnapshots_ || IsCheatMode();
}

void CGameManager::ReadSnapshotSwitchFromSettings()
{
    saveGameStateSnapshots_ = GameManagerPlatform::ReadSettingInt("Debug", "SaveGameStateSnapshots") != 0;
}

} // namespace ZAV
