// A bound method call from a script loop (one int argument, int result) against the
// lua_CFunction a developer would write by hand for the same method.

#include "Scripting/Binding/Binding.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ZAV;

// Add calls per script run; the cost of entering the script once is spread over ten million calls.
constexpr int kCallsPerLoop = 10'000'000;
// Registry name of the hand-written metatable; luaL_checkudata uses it to accept only this
// userdata.
constexpr const char* kHandMetatable = "BenchCounter";
// The chunk receives the counter and the call count as varargs and returns the last total, so the
// calls' result is used.
constexpr const char* kLoop = "local counter, calls = ...\n"
                              "local total = 0\n"
                              "for i = 1, calls do total = counter:Add(1) end\n"
                              "return total\n";

class CCounter {
public:
    int Add(int amount)
    {
        total_ += amount;
        return total_;
    }

private:
    int total_ = 0;
};

int HandWrittenAdd(lua_State* L)
{
    // The userdata holds a pointer to the C++ counter, not the counter itself; a wrong first
    // argument raises a Lua error.
    auto* counter = *static_cast<CCounter**>(luaL_checkudata(L, 1, kHandMetatable));
    const int amount = static_cast<int>(luaL_checkinteger(L, 2));
    lua_pushinteger(L, counter->Add(amount));
    return 1;
}

void PushHandWritten(lua_State* L, CCounter* counter)
{
    *static_cast<CCounter**>(lua_newuserdata(L, sizeof(CCounter*))) = counter;
    // luaL_newmetatable returns 0 when the name is already registered, so the method table is
    // built only once per state.
    if (luaL_newmetatable(L, kHandMetatable)) {
        lua_newtable(L);
        lua_pushcfunction(L, &HandWrittenAdd);
        lua_setfield(L, -2, "Add");
        // The method table becomes __index, so counter:Add resolves to HandWrittenAdd.
        lua_setfield(L, -2, "__index");
    }
    // The metatable is at -1 and the new userdata at -2.
    lua_setmetatable(L, -2);
}

void PushBound(lua_State* L, CCounter* counter)
{
    Lua::CClass<CCounter>(L, "Counter").Def("Add", &CCounter::Add);
    Lua::MakeRef(L, counter).Push(L);
}

template <void (*PushCounter)(lua_State*, CCounter*)>
void RunLoop(benchmark::State& state)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Lua::Open(L);
    CCounter counter;
    luaL_loadstring(L, kLoop);
    // The compiled loop is popped into the registry once, outside the timing, and pushed again for
    // each run.
    const int loop = luaL_ref(L, LUA_REGISTRYINDEX);
    PushCounter(L, &counter);
    // The pushed counter value is kept in the registry too, so each run passes the same object.
    const int handle = luaL_ref(L, LUA_REGISTRYINDEX);

    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        lua_rawgeti(L, LUA_REGISTRYINDEX, handle);
        lua_pushinteger(L, kCallsPerLoop);
        // The call takes two arguments and one result; on an error, the message on top names the
        // skip.
        if (lua_pcall(L, 2, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        benchmark::DoNotOptimize(lua_tointeger(L, -1));
        // Popping the result keeps the stack the same height from one iteration to the next.
        lua_pop(L, 1);
    }
    // One item per Add call, summed over every run.
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
    Lua::Close(L);
}

void HandWrittenMethodCall(benchmark::State& state)
{
    RunLoop<&PushHandWritten>(state);
}

void BoundMethodCall(benchmark::State& state)
{
    RunLoop<&PushBound>(state);
}

BENCHMARK(HandWrittenMethodCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundMethodCall)->Unit(benchmark::kMillisecond);

} // namespace
