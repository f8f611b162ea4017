/*
 * Adapts the engine to the two interfaces that the game manager and the developer console call
 * through. Nearly every method forwards to the CEngine reference each host holds, and the portrait
 * check goes to the system utilities instead. The hosts own nothing, so the engine they were built
 * on must outlive them.
 */
#include "Engine/EngineHosts.h"

#include "Engine/Cursor/CursorManager.h"
#include "Engine/Engine.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "System/Linux/SystemUtilities.h"
#include "core/NRE.h"

namespace ZAV {

FS::Path CEngineGameManagerHost::GetPlayersPath() const
{
    return engine_.GetPlayersPath();
}

FS::Path CEngineGameManagerHost::GetStoragePath() const
{
    return engine_.GetStoragePath();
}

FS::Path CEngineGameManagerHost::GetScriptsPath() const
{
    return engine_.GetScriptsPath();
}

bool CEngineGameManagerHost::IsCheatsSwitchGiven() const
{
    // Cheats are on only when the engine's cheats switch appears as a word on the command line.
    return HasCommandLineWord(engine_.GetCommandLine(), CEngine::kCheatsSwitch);
}

bool CEngineGameManagerHost::IsConsoleAllowed() const
{
    // The console is allowed exactly when the build is not a publisher build.
    return !engine_.IsPublisherBuild();
}

void CEngineGameManagerHost::SetFullscreen(bool fullscreen)
{
    engine_.SetFullscreen(fullscreen);
}

bool CEngineGameManagerHost::IsPortraitDisplay() const
{
    return System::IsPortraitScreen();
}

void CEngineGameManagerHost::SetScriptApplicationManager(const Lua::CRef& application)
{
    engine_.SetScriptApplicationManager(application);
}

Lua::CRef CEngineGameManagerHost::GetScriptApplicationManager() const
{
    return engine_.GetScriptApplicationManager();
}

void CEngineGameManagerHost::SetCursorMode(int mode)
{
    // Without a cursor manager the mode is dropped and nothing is reported.
    if (CCursorManager* cursors = engine_.GetCursorManager())
        cursors->SetCursorMode(mode);
}

std::shared_ptr<nreFont> CEngineConsoleHost::GetConsoleFont()
{
    // The console may come before start-up has fetched the font for itself.
    CResourceManager* resources = engine_.GetResourceManager();
    // With no resource manager yet, the console gets a null font and has to do without one.
    return resources ? resources->GetFont(false, FS::ToPath(CResourceManager::kSystemFontName)) : nullptr;
}

boost::filesystem::path CEngineConsoleHost::GetStorageFolder() const
{
    return engine_.GetStoragePath();
}

int CEngineConsoleHost::GetVirtualWidth() const
{
    return engine_.GetVirtualWidth();
}

bool CEngineConsoleHost::IsPublisherBuild() const
{
    return engine_.IsPublisherBuild();
}

bool CEngineConsoleHost::NextInputEvent(nreInputEvent& event)
{
    NRE* platform = engine_.GetNRE();
    // With no platform object there are no events, so a loop that drains events ends at once.
    return platform != nullptr && platform->Input_GetEvent(event);
}

bool CEngineConsoleHost::KeyWentDown(int key)
{
    NRE* platform = engine_.GetNRE();
    // Likewise, no key counts as having gone down before the platform exists.
    return platform != nullptr && platform->Input_KeyDown(key);
}

} // namespace ZAV
