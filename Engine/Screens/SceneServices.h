#pragma once

#include "src/FileSystem.h"

#include <functional>

namespace ZAV {

class CGameManager;
class CScreenObject;
class CStringManager;

// What scenes and their task panels use of the engine beyond the object model: the game
// manager (debug modes, the current player), the string tables (task texts), the scripts folder
// (the inventory and panel scripts) and the screen manager, which makes a new scene current.
// The engine fills it at start-up; until then scenes load without making themselves current,
// with no debug modes, no player to save and the task names as their texts.
struct SSceneServices {
    CGameManager* gameManager = nullptr;
    const CStringManager* strings = nullptr;
    FS::Path scriptsPath;
    std::function<void(CScreenObject*)> setCurrentScreen;
};

void SetSceneServices(SSceneServices services);
const SSceneServices& GetSceneServices();

} // namespace ZAV
