#pragma once

#include <functional>
#include <string>

struct lua_State;

namespace ZAV {

// What the script state needs of the engine when the script interface is set up: the values of
// the globals "SCR_W" and "SCR_H", copied once, and the global "ENGINE", which only the engine
// can set (an instance of the script class "CEngine" that the state does not own).
struct SScriptEngineLink {
    int virtualWidth = 0;
    int virtualHeight = 0;
    // Sets "ENGINE"; without it "ENGINE" stays nil.
    std::function<void(lua_State*)> setEngineGlobal;
};

// Owner of the one script state in which all of the game's scripts run.
class CScriptManager {
public:
    // Creates the state with the standard libraries and the binding layer and installs the
    // binding layer's error callbacks; nothing is registered yet.
    CScriptManager();
    ~CScriptManager();
    CScriptManager(const CScriptManager&) = delete;
    CScriptManager& operator=(const CScriptManager&) = delete;

    // The live script manager of the process, or null.
    static CScriptManager* GetInstance();

    lua_State* GetState() const { return state_; }

    // Registers the whole script interface, replaces "dofile" and sets "SCR_W", "SCR_H" and
    // "ENGINE". Called once by the engine's start-up.
    void InitScripts(const SScriptEngineLink& engine);

    // Runs a script file through the script global "dofile". A failure is fatal, as every failed
    // call from the engine into a script.
    void DoFile(const std::string& path);
    void DoFile(const std::wstring& path);

    // Runs script text; an error is reported and then ignored.
    void RunString(const std::string& text);
    // Replaces "dofile" with the engine's run-once version that also reads from the packs.
    void RunBuiltInChunk();

    void CollectGarbage();
    void StopGarbageCollection();

    // Writes the report of the error value on top of the stack.
    void ReportError();
    // Pushes the traceback text for the error value on top of the stack.
    void GetTraceback();

private:
    lua_State* state_ = nullptr;
};

} // namespace ZAV
