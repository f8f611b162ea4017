#include "Scripting/Binding/State.h"

#include "Scripting/Binding/Instance.h"
#include "Scripting/Binding/StateData.h"

namespace ZAV::Lua {

void Open(lua_State* L)
{
    Detail::CStateData::Attach(L);
}

void Close(lua_State* L)
{
    if (Detail::CStateData* state = Detail::CStateData::Find(L)) {
        state->RequestClose();
    } else {
        lua_close(L);
    }
}

int DestroyOwnedObjects(lua_State* L)
{
    if (!Detail::CStateData::Find(L))
        return 0;
    const int top = lua_gettop(L);
    // The owning handles first, anchored in a table of their own: deleting an object runs engine
    // code, which may release references and let a collection take handles while the cache is
    // walked.
    lua_newtable(L);
    const int owning = lua_gettop(L);
    int count = 0;
    Detail::PushRegistrySlot(L, Detail::kHandleCacheKey);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        const Detail::SInstance* handle = Detail::ToInstance(L, -1);
        if (handle && handle->ownership == Detail::EOwnership::Heap && handle->destroy)
            lua_rawseti(L, owning, ++count);
        else
            lua_pop(L, 1);
    }
    lua_pop(L, 1);
    for (int i = 1; i <= count; ++i) {
        // As the collector would finalize it; a finalizer raises no script error.
        lua_pushcfunction(L, &Detail::CollectHandle);
        lua_rawgeti(L, owning, i);
        if (lua_pcall(L, 1, 0, 0) != 0)
            lua_pop(L, 1);
    }
    lua_settop(L, top);
    return count;
}

int LiveReferenceCount(lua_State* L)
{
    const Detail::CStateData* state = Detail::CStateData::Find(L);
    return state ? state->References() : 0;
}

int PendingCloseCount()
{
    return Detail::CStateData::PendingCloses();
}

} // namespace ZAV::Lua
