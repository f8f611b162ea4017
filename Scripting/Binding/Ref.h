#pragma once

#include <lua.hpp>

namespace ZAV::Lua {

namespace Detail {
class CStateData;
}

// A reference to one script value (a table, a function, an object, any value), held in the
// state's registry so that the value lives at least as long as the reference. A copy is a new
// reference to the same value; assigning releases the old one. A default-made CRef is empty: it
// refers to no state at all. While any CRef into a state exists, the state's close waits.
//
// The conversion members (As, Is, Set) are defined with the conversions in Convert.h; include
// "Scripting/Binding/Binding.h" to use them.
class CRef {
public:
    CRef() noexcept = default;
    // A new reference to the value at `index` of L's stack (L may be any thread of the state).
    CRef(lua_State* L, int index);
    CRef(const CRef& other);
    CRef(CRef&& other) noexcept;
    CRef& operator=(const CRef& other);
    CRef& operator=(CRef&& other) noexcept;
    ~CRef();

    // Refers to a value, nil included.
    bool HasValue() const noexcept { return state_ != nullptr; }
    // Lua's truth: the reference has a value and it is neither nil nor false.
    bool IsTrue() const;
    // LUA_TNIL, LUA_TTABLE...; LUA_TNONE when empty.
    int Type() const;
    // The state's main thread; null when empty.
    lua_State* State() const noexcept;
    // Pushes the value onto L's stack (nil when empty).
    void Push(lua_State* L) const;
    void Reset() noexcept;

    // The field `key` of the value, through its metamethods, as a new reference. Runs as a
    // protected call: an error in an "__index" is handled as a failed call (Call.h).
    CRef operator[](const char* key) const;
    CRef operator[](int index) const;

    // The value converted to T; a value that does not convert runs the cast-failed callback and
    // throws CCastError.
    template <class T>
    T As() const;
    // Whether the value converts to T.
    template <class T>
    bool Is() const;
    // Sets a field of the table this refers to, without metamethods.
    template <class T>
    void Set(const char* key, T&& value) const;
    template <class T>
    void Set(int index, T&& value) const;

private:
    // The state of a reference to a table; anything else is a CBindingError.
    lua_State* TableState() const;

    Detail::CStateData* state_ = nullptr;
    int ref_ = LUA_NOREF;
};

// The global `name`, read as a protected call.
CRef Global(lua_State* L, const char* name);
// A new empty table.
CRef NewTable(lua_State* L);

} // namespace ZAV::Lua
