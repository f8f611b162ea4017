#pragma once

#include "Audio/AudioManager.h"
#include "Management/Screens/GameManager.h"
#include "Management/Screens/GameManagerHost.h"
#include "Management/Screens/GameManagerScript.h"
#include "Management/Screens/ScreenManagerScript.h"
#include "Engine/Saving/GameStateScript.h"
#include "Engine/Saving/ProfileNames.h"
#include "Scripting/Binding/Binding.h"
#include "Strings/StringUtils.h"
#include "core/NRE.h"
#include "core/NRE_Instance.h"
#include "support/HeadlessNRE.h"
#include "support/LogCapture.h"
#include "support/ScriptTesting.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>

namespace ZAV::Test {

// The engine and cursor manager as the game manager sees them, recorded.
class CRecordingGameManagerHost : public IGameManagerHost {
public:
    explicit CRecordingGameManagerHost(const FS::Path& storage) : storage_(storage) {}

    FS::Path GetPlayersPath() const override { return storage_ / "Players"; }
    FS::Path GetStoragePath() const override { return storage_; }
    FS::Path GetScriptsPath() const override { return storage_ / "Scripts"; }
    bool IsCheatsSwitchGiven() const override { return HasCommandLineWord(commandLine_, "-cheats_enabled"); }
    bool IsConsoleAllowed() const override { return consoleAllowed_; }
    void SetFullscreen(bool fullscreen) override
    {
        ++fullscreenCalls_;
        lastFullscreen_ = fullscreen;
        if (NRE* nre = NRE_GetInstance())
            nre->System_SetStateBool(nreBoolState::Windowed, !fullscreen && !refuseWindowed_);
        // As the engine tells the scripts of a window mode it refused.
        if (onSetFullscreen_)
            onSetFullscreen_();
    }
    bool IsPortraitDisplay() const override { return portrait_; }
    void SetScriptApplicationManager(const Lua::CRef& application) override { application_ = application; }
    Lua::CRef GetScriptApplicationManager() const override { return application_; }
    void SetCursorMode(int mode) override { cursorMode_ = mode; }

    FS::Path storage_;
    std::string commandLine_;
    bool consoleAllowed_ = true;
    bool refuseWindowed_ = false;
    bool portrait_ = false;
    int fullscreenCalls_ = 0;
    bool lastFullscreen_ = false;
    int cursorMode_ = 0;
    Lua::CRef application_;
    std::function<void()> onSetFullscreen_;
};

// A headless platform with its settings file, the audio manager, a script state with the game
// manager's classes and an application object ("App", whose "limit" is the profile limit and
// whose "changed" counts "CurrPlayerChanged"), and the game manager over a private folder.
class GameManagerTest : public testing::Test {
protected:
    GameManagerTest()
    {
        nre_ = NRE_Create();
        nre_->System_SetStateWString(nreWStringState::IniFile, ToWideString((folder_ / "settings.json").string()));
        audio_ = std::make_unique<CAudioManager>();
        luaL_openlibs(L_);
        Lua::Open(L_);
        RegisterGameStateScript(L_);
        RegisterScreenManagerScript(L_);
        RegisterGameManagerScript(L_);
        RunScript(L_, "App = { limit = nil, changed = 0 }\n"
                      "function App:GetMaxProfilesCount() return self.limit end\n"
                      "function App:CurrPlayerChanged() self.changed = self.changed + 1 end\n");
        host_.application_ = Lua::Global(L_, "App");
        FS::CreateDirectories(host_.GetPlayersPath());
    }
    ~GameManagerTest() override
    {
        manager_.reset();
        host_.application_.Reset();
        Lua::Close(L_);
        audio_.reset();
        nre_->System_Release();
    }

    // A new game manager that loads the players folder, as a new run of the game does.
    CGameManager& Restart()
    {
        manager_.reset();
        manager_ = std::make_unique<CGameManager>(host_);
        Lua::SetGlobal(L_, "GM", manager_.get());
        manager_->LoadPlayers();
        return *manager_;
    }
    CGameManager& GM() { return *manager_; }
    FS::Path Players() const { return host_.GetPlayersPath(); }
    bool HasPlayerFile(const std::string& file) const { return FS::Exists(Players() / file); }
    std::string PlayerFile(const std::string& file) const { return FS::ReadFileToString(Players() / file); }

    CTempFolder folder_;
    CHeadlessPlatform platform_{folder_.Path()};
    CLogCapture log_;
    NRE* nre_ = nullptr;
    std::unique_ptr<CAudioManager> audio_;
    lua_State* L_ = luaL_newstate();
    CRecordingGameManagerHost host_{folder_.Path()};
    std::unique_ptr<CGameManager> manager_;
};

} // namespace ZAV::Test
