#pragma once

#include "Engine/Console/ConsoleHost.h"
#include "Management/Screens/GameManagerHost.h"

namespace ZAV {

class CEngine;

// What the game manager asks of the engine, answered by the engine.
class CEngineGameManagerHost final : public IGameManagerHost {
public:
    explicit CEngineGameManagerHost(CEngine& engine) : engine_(engine) {}

    FS::Path GetPlayersPath() const override;
    FS::Path GetStoragePath() const override;
    FS::Path GetScriptsPath() const override;
    bool IsCheatsSwitchGiven() const override;
    bool IsConsoleAllowed() const override;
    void SetFullscreen(bool fullscreen) override;
    bool IsPortraitDisplay() const override;
    void SetScriptApplicationManager(const Lua::CRef& application) override;
    Lua::CRef GetScriptApplicationManager() const override;
    void SetCursorMode(int mode) override;

private:
    CEngine& engine_;
};

// What the developer console asks of the engine: its font, folder, screen, build and the
// frame's input.
class CEngineConsoleHost final : public IConsoleHost {
public:
    explicit CEngineConsoleHost(CEngine& engine) : engine_(engine) {}

    std::shared_ptr<nreFont> GetConsoleFont() override;
    boost::filesystem::path GetStorageFolder() const override;
    int GetVirtualWidth() const override;
    bool IsPublisherBuild() const override;
    bool NextInputEvent(nreInputEvent& event) override;
    bool KeyWentDown(int key) override;

private:
    CEngine& engine_;
};

} // namespace ZAV
