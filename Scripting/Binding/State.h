#pragma once

#include <lua.hpp>

namespace ZAV::Lua {

// Opens the binding layer on a new state (its main thread), before anything is registered.
void Open(lua_State* L);

// Closes a state the layer is open on (or any other state). While CRefs into it are alive, the
// close waits and happens when the last of them is released; objects only the scripts reach
// are collected first, so the references they hold do not keep the state open. A reference held
// by an object the scripts own and still reach would keep it open for good (PendingCloseCount
// stays above 0): script-made objects must not hold CRefs. Nor does a close pull the state from
// under a running call from the engine (Call, CallMethod...): one that becomes due inside such a
// call happens when the outermost call has returned.
void Close(lua_State* L);

// The first step of a state's end, before the engine objects that hold references into it let
// go: every object a handle of the state owns (made by a constructor or an owned result, never
// handed to the engine) is deleted now, as its collection would, while everything it uses still
// exists; the engine calls no script any more at that point. Their handles are finalized
// handles from then on. Values living inside their handles stay until the close. Returns how
// many objects were deleted.
int DestroyOwnedObjects(lua_State* L);

// CRefs alive into L's state (0 for a state the layer is not open on).
int LiveReferenceCount(lua_State* L);

// States whose close still waits for references; 0 once every reference has been released.
// The engine checks it at exit.
int PendingCloseCount();

} // namespace ZAV::Lua
