#pragma once

#include "Management/Screens/GameManager.h"
#include "Management/Screens/GameManagerHost.h"
#include "Scripting/ScriptManager.h"
#include "Strings/StringManager.h"
#include "support/WidgetTestRig.h"

#include <memory>
#include <string>
#include <vector>

namespace ZAV {
class CSceneScreen;
}

namespace ZAV::Test {

// The engine, cursor and screen stack as the game manager of the scene tests sees them.
class CSceneGameManagerHost : public IGameManagerHost {
public:
    explicit CSceneGameManagerHost(const FS::Path& storage) : storage_(storage) {}

    FS::Path GetPlayersPath() const override { return storage_ / "Players"; }
    FS::Path GetStoragePath() const override { return storage_; }
    FS::Path GetScriptsPath() const override { return storage_ / "Scripts"; }
    bool IsCheatsSwitchGiven() const override { return cheats_; }
    bool IsConsoleAllowed() const override { return true; }
    void SetFullscreen(bool) override {}
    bool IsPortraitDisplay() const override { return false; }
    void SetScriptApplicationManager(const Lua::CRef& application) override { application_ = application; }
    Lua::CRef GetScriptApplicationManager() const override { return application_; }
    void SetCursorMode(int) override {}

    FS::Path storage_;
    Lua::CRef application_;
    bool cheats_ = false;
};

// A hidden-object game over the widget rig (a folder of the test's own, headless, pictures with
// real pixels, the box font as "box.fnt"): the whole script interface, a game manager with a current player "Ann", string tables, and the
// scripts a scene needs: "Scripts/Screens/Base.lua" (a base class "LBase" that answers every
// screen callback and records into the global table "events"), the inventory "LInventory", the
// panel "LPanel" (set up by the global table "PanelConfig") and the scene class "Room" in
// "Scripts/Scenes/Room.lua" (its objects from "RoomObjects", its tasks from "RoomTasks").
class CSceneRig : public CWidgetRig {
public:
    static constexpr float kSceneFrameStep = 0.1f;

    CSceneRig();
    ~CSceneRig();

    void Run(const std::string& script);
    // Loads the scene "Room" through the script function "LoadScene".
    CSceneScreen* LoadRoom();
    // Frames of a tenth of a second: find animations last about a second.
    void Frame(float dt = kSceneFrameStep) { CWidgetRig::Frame(dt); }
    void Frames(float seconds);
    // A press and a release over the point, a frame each.
    void Click(float x, float y);
    // The events the scripts recorded, those beginning with one of the prefixes, in order; the
    // record starts again.
    std::vector<std::string> TakeEvents(const std::vector<std::string>& prefixes = {});
    // A picture of the folder whose left half has the colour and right half is transparent.
    void WriteHalfPicture(const std::string& name, int width, int height, uint32_t argb);
    void WriteSolidPicture(const std::string& name, int width, int height, uint32_t argb);
    lua_State* L() const { return scripts_->GetState(); }
    // A game manager as a new run of the game makes it: players loaded, "Ann" current.
    void RestartGameManager();

    CStringManager strings;
    CSceneGameManagerHost host{folder.Path()};
    std::unique_ptr<CGameManager> gameManager;
    std::vector<std::string> currentScreens;

private:
    std::unique_ptr<CScriptManager> scripts_;
};

} // namespace ZAV::Test
