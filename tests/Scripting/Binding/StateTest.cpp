#include "BindingFixture.h"

#include <memory>
#include <string>
#include <utility>

namespace {

using namespace ZAV;

struct CCounted {
    CCounted() { ++alive; }
    explicit CCounted(Lua::CRef held) : ref(std::move(held)) { ++alive; }
    ~CCounted() { --alive; }
    Lua::CRef ref;
    static inline int alive = 0;
};

lua_State* NewState()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Lua::Open(L);
    Lua::CClass<CCounted>(L, "Counted").Constructor<>().Constructor<Lua::CRef>();
    return L;
}

void RunScript(lua_State* L, const char* code)
{
    ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1);
}

TEST(State, CloseWithoutReferencesClosesAtOnce)
{
    CCounted::alive = 0;
    lua_State* L = NewState();
    RunScript(L, "kept = Counted()");
    EXPECT_EQ(CCounted::alive, 1);
    Lua::Close(L);
    EXPECT_EQ(CCounted::alive, 0);
    EXPECT_EQ(Lua::PendingCloseCount(), 0);
}

TEST(State, CloseWaitsForTheLastReference)
{
    CCounted::alive = 0;
    lua_State* L = NewState();
    RunScript(L, "kept = Counted(); data = {}");
    Lua::CRef first = Lua::Global(L, "data");
    Lua::CRef second = first;
    EXPECT_EQ(Lua::LiveReferenceCount(L), 2);

    Lua::Close(L);
    EXPECT_EQ(Lua::PendingCloseCount(), 1);
    EXPECT_EQ(CCounted::alive, 1);
    // The state is still usable through the references meanwhile.
    EXPECT_EQ(first.Type(), LUA_TTABLE);

    first.Reset();
    EXPECT_EQ(CCounted::alive, 1);
    second.Reset();
    EXPECT_EQ(CCounted::alive, 0);
    EXPECT_EQ(Lua::PendingCloseCount(), 0);
}

TEST(State, ReferencesHeldOnlyByUnreachableScriptObjectsDoNotKeepTheStateOpen)
{
    CCounted::alive = 0;
    lua_State* L = NewState();
    RunScript(L, "local lost = Counted({})");
    EXPECT_EQ(Lua::LiveReferenceCount(L), 1);
    Lua::Close(L);
    EXPECT_EQ(CCounted::alive, 0);
    EXPECT_EQ(Lua::PendingCloseCount(), 0);
}

// The close waits while the engine's call into the scripts is still running, whatever inside
// the call made it due, and happens once the call has returned.
TEST(State, CloseThatBecomesDueInsideACallWaitsForTheCallToReturn)
{
    struct SCase {
        const char* name;
        bool closeBeforeTheCall;
        const char* releases;
    };
    const SCase cases[] = {
        {"the last reference is released inside the call", true, "DropApp()"},
        {"the close is asked for inside the call", false, "DropApp() CloseState()"},
        {"a finalizer releases the last reference inside the call", true, "HoldAppInObject() collectgarbage()"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCounted::alive = 0;
        lua_State* L = NewState();
        auto app = std::make_unique<Lua::CRef>();
        Lua::Function(L, "DropApp", [&app] { app.reset(); });
        Lua::Function(L, "CloseState", [L] { Lua::Close(L); });
        // Hands the reference over to a script-made object that nothing reaches.
        Lua::Function(L, "HoldAppInObject", [&app](lua_State* state) {
            Lua::MakeRef(state, std::make_unique<CCounted>(std::move(*app)));
        });
        // The script goes on working after the release: a state closed under it would be used.
        RunScript(L, (std::string("kept = Counted() app = {} function app:Run() ") + c.releases +
                      " local t = {} for i = 1, 200 do t[i] = tostring(i) end return #t end")
                         .c_str());
        *app = Lua::Global(L, "app");
        if (c.closeBeforeTheCall) {
            Lua::Close(L);
            EXPECT_EQ(Lua::PendingCloseCount(), 1);
        }
        Lua::CallMethod(*app, "Run");
        EXPECT_EQ(Lua::PendingCloseCount(), 0);
        EXPECT_EQ(CCounted::alive, 0);
    }
}

// The first step of a state's end: every object its handles own goes at once, wherever the
// script keeps the handle (a global, a table only the engine still refers to, an upvalue), and
// nothing goes a second time when the state closes; what the script only points at stays.
TEST(State, DestroyingOwnedObjectsDeletesWhatTheScriptsOwnWhereverTheyKeepIt)
{
    CCounted::alive = 0;
    lua_State* L = NewState();
    Lua::Function(L, "Take", [](CCounted&) {});
    RunScript(L, R"(
        kept = Counted()
        held = {Counted()}
        local hidden = Counted()
        function Hidden() return hidden end
        plain = {text = "stays"}
    )");
    Lua::CRef held = Lua::Global(L, "held");
    RunScript(L, "held = nil");
    ASSERT_EQ(CCounted::alive, 3);

    EXPECT_EQ(Lua::DestroyOwnedObjects(L), 3);
    EXPECT_EQ(CCounted::alive, 0);
    // The handles are finalized: a bound call refuses them instead of reaching freed memory.
    EXPECT_NE(luaL_dostring(L, "Take(kept)"), 0);
    lua_pop(L, 1);
    EXPECT_NE(luaL_dostring(L, "Take(Hidden())"), 0);
    lua_pop(L, 1);
    RunScript(L, "assert(plain.text == 'stays')");
    EXPECT_EQ(Lua::DestroyOwnedObjects(L), 0);

    Lua::Close(L);
    held.Reset();
    EXPECT_EQ(CCounted::alive, 0);
    EXPECT_EQ(Lua::PendingCloseCount(), 0);
}

} // namespace
