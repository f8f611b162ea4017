/*
 * Registers the game-state store and its records with Lua. GetState is wrapped so that a script
 * always receives a record handle, never null; an absent state gives a throwaway record.
 */
#include "Engine/Saving/GameStateScript.h"

#include "Engine/Saving/GameState.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/StringVectorScript.h"

#include <memory>

namespace ZAV {

namespace {

// The stored record itself, so that changes reach the store; an absent state gets a new empty
// record of the script's own each time, which nobody else sees.
Lua::CRef GetStateForScript(lua_State* L, CGameState& store, const std::string& state, const std::string& group)
{
    // GetState has already reported the absence by the time this check fails.
    if (CGameStateRecord* record = store.GetState(state, group))
        return Lua::MakeRef(L, record);
    // The new record is owned by the script's reference, so values added to it never reach the
    // store.
    return Lua::MakeRef(L, std::make_unique<CGameStateRecord>());
}

} // namespace

void RegisterGameStateScript(lua_State* L)
{
    // Registered here because ClearExcept takes a list of strings.
    RegisterStringVectorScript(L);

    // RemoveValue is not bound; scripts remove values through the store's RemoveStateValue.
    Lua::CClass<CGameStateRecord>(L, "CGameStateRecord")
        .Def("AddValue", &CGameStateRecord::AddValue)
        .Def("HasValue", &CGameStateRecord::HasValue)
        .Def("GetAt", &CGameStateRecord::GetAt)
        .Def("GetSize", &CGameStateRecord::GetSize);

    Lua::CClass<CGameState>(L, "CGameState")
        .Def("AddState", &CGameState::AddState)
        .Def("SetState", &CGameState::SetState)
        .Def("HasState", &CGameState::HasState)
        .Def("GetState", &GetStateForScript)
        .Def("RemoveState", &CGameState::RemoveState)
        .Def("RemoveStateValue", &CGameState::RemoveStateValue)
        .Def("Clear", &CGameState::Clear)
        .Def("ClearExcept", &CGameState::ClearExcept)
        .Def("GetPath", &CGameState::GetPath)
        .Def("Save", [](CGameState& store, const std::string& path) { store.SaveTo(FS::ToPath(path)); })
        .Def("Load",
             [](CGameState& store, const std::string& path) { return store.LoadFromFile(FS::ToPath(path)); });
}

} // namespace ZAV
