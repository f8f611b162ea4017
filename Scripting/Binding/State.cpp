#include "Scripting/Binding/State.h"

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
