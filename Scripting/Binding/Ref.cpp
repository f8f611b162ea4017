/*
 * Keeps script values alive from C++ through registry slots. Each CRef that refers to a value
 * holds one count on its CStateData, taken at construction or copy and given back in Reset, so a
 * requested close waits for the last one. Field and global reads run their lookup as a protected
 * call and wrap the value on top of the stack in a new CRef.
 */
#include "Scripting/Binding/Ref.h"

#include "Scripting/Binding/Call.h"
#include "Scripting/Binding/Errors.h"
#include "Scripting/Binding/StateData.h"

#include <utility>

namespace ZAV::Lua {

namespace {

int IndexBody(lua_State* L)
{ // (value, key)
    // lua_gettable goes through "__index", which may raise a script error; running it inside
    // CProtectedCall keeps that error from escaping into C++.
    lua_gettable(L, 1);
    return 1;
}

int GlobalBody(lua_State* L)
{ // (name)
    lua_getfield(L, LUA_GLOBALSINDEX, lua_tostring(L, 1));
    return 1;
}

} // namespace

CRef::CRef(lua_State* L, int index) : state_(&Detail::CStateData::Of(L))
{
    lua_pushvalue(L, index);
    ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    state_->Hold();
}

CRef::CRef(const CRef& other) : state_(other.state_)
{
    if (state_) {
        lua_State* L = state_->Main();
        // The copy reads and stores through the main thread, because the other reference may have
        // been made on a thread that is gone by now.
        lua_rawgeti(L, LUA_REGISTRYINDEX, other.ref_);
        ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
        state_->Hold();
    }
}

CRef::CRef(CRef&& other) noexcept
    : state_(std::exchange(other.state_, nullptr)), ref_(std::exchange(other.ref_, LUA_NOREF))
{
}

CRef& CRef::operator=(const CRef& other)
{
    if (this != &other) {
        // Copying first and then moving in keeps the old reference until the new one exists, so a
        // copy that throws leaves this reference unchanged.
        CRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CRef& CRef::operator=(CRef&& other) noexcept
{
    if (this != &other) {
        Reset();
        state_ = std::exchange(other.state_, nullptr);
        ref_ = std::exchange(other.ref_, LUA_NOREF);
    }
    return *this;
}

CRef::~CRef()
{
    Reset();
}

void CRef::Reset() noexcept
{
    if (!state_) {
        return;
    }
    // state_ is cleared before Release, because Release may close the state and delete the
    // CStateData, and this reference must not keep pointing at it.
    Detail::CStateData* state = std::exchange(state_, nullptr);
    luaL_unref(state->Main(), LUA_REGISTRYINDEX, std::exchange(ref_, LUA_NOREF));
    // May close a state whose close was waiting for this last reference.
    state->Release();
}

bool CRef::IsTrue() const
{
    if (!state_) {
        return false;
    }
    lua_State* L = state_->Main();
    Push(L);
    const bool truth = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return truth;
}

int CRef::Type() const
{
    if (!state_) {
        return LUA_TNONE;
    }
    lua_State* L = state_->Main();
    Push(L);
    const int type = lua_type(L, -1);
    lua_pop(L, 1);
    return type;
}

lua_State* CRef::State() const noexcept
{
    return state_ ? state_->Main() : nullptr;
}

void CRef::Push(lua_State* L) const
{
    if (state_) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    } else {
        lua_pushnil(L);
    }
}

CRef CRef::operator[](const char* key) const
{
    lua_State* L = Detail::StateOf(*this, key);
    Detail::CProtectedCall call(L, &IndexBody, 2);
    Push(L);
    lua_pushstring(L, key);
    call.Run(1);
    return CRef(L, -1);
}

CRef CRef::operator[](int index) const
{
    lua_State* L = Detail::StateOf(*this, "[]");
    Detail::CProtectedCall call(L, &IndexBody, 2);
    Push(L);
    lua_pushinteger(L, index);
    call.Run(1);
    return CRef(L, -1);
}

lua_State* CRef::TableState() const
{
    // Type pushes the value and pops it again, so this check leaves the stack unchanged; an empty
    // reference reports LUA_TNONE and is refused here too.
    if (Type() != LUA_TTABLE) {
        throw CBindingError("setting a field of a script value that is not a table");
    }
    return state_->Main();
}

CRef Global(lua_State* L, const char* name)
{
    Detail::CProtectedCall call(L, &GlobalBody, 1);
    lua_pushstring(L, name);
    call.Run(1);
    return CRef(L, -1);
}

CRef NewTable(lua_State* L)
{
    lua_newtable(L);
    CRef table(L, -1);
    // The CRef has taken its own registry slot for the table, so the stack copy is popped and the
    // stack is left as it was.
    lua_pop(L, 1);
    return table;
}

} // namespace ZAV::Lua
