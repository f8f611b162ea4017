#pragma once

#include "Scripting/Binding/Ref.h"
#include "src/FileSystem.h"

namespace ZAV {

// What the game manager needs of the engine and its cursor manager, neither of which it owns.
// The engine implements it and hands it over at start-up; tests give their own.
class IGameManagerHost {
public:
    virtual ~IGameManagerHost() = default;

    virtual FS::Path GetPlayersPath() const = 0;
    virtual FS::Path GetStoragePath() const = 0;
    virtual FS::Path GetScriptsPath() const = 0;
    // "-cheats_enabled" was given as a whole word of the command line (HasCommandLineWord).
    virtual bool IsCheatsSwitchGiven() const = 0;
    // The application lets the developer console open. It does not open the cheat mode: only
    // the command-line switch together with a cheat profile name does.
    virtual bool IsConsoleAllowed() const = 0;
    // The engine's window-mode switch; it may refuse windowed mode.
    virtual void SetFullscreen(bool fullscreen) = 0;
    // The primary display is narrower than it is high.
    virtual bool IsPortraitDisplay() const = 0;
    // The script application object that "GetScriptApplicationManager" returned.
    virtual void SetScriptApplicationManager(const Lua::CRef& application) = 0;
    virtual Lua::CRef GetScriptApplicationManager() const = 0;
    // The cursor manager's mode: 1 the cursor drawn by the engine, 2 the system cursor.
    virtual void SetCursorMode(int mode) = 0;
};

// The word stands on its own in the command line (blanks around it or the line's ends), so
// "-cheats_enabled" does not match "-cheats_enabled_not" or "x-cheats_enabled".
bool HasCommandLineWord(const std::string& commandLine, const std::string& word);

} // namespace ZAV
