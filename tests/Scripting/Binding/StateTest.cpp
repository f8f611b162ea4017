#include "BindingFixture.h"

namespace {

using namespace ZAV;

struct CCounted {
    CCounted() { ++alive; }
    explicit CCounted(Lua::CRef held) : ref(std::move(held)) { ++alive; }
    ~CCounted() { --alive; }
    Lua::CRef ref;
    static inline int alive = 0;
};

lua_State* NewState() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Lua::Open(L);
    Lua::CClass<CCounted>(L, "Counted").Constructor<>().Constructor<Lua::CRef>();
    return L;
}

void RunScript(lua_State* L, const char* code) {
    ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1);
}

TEST(State, CloseWithoutReferencesClosesAtOnce) {
    CCounted::alive = 0;
    lua_State* L = NewState();
    RunScript(L, "kept = Counted()");
    EXPECT_EQ(CCounted::alive, 1);
    Lua::Close(L);
    EXPECT_EQ(CCounted::alive, 0);
    EXPECT_EQ(Lua::PendingCloseCount(), 0);
}

TEST(State, CloseWaitsForTheLastReference) {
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

TEST(State, ReferencesHeldOnlyByUnreachableScriptObjectsDoNotKeepTheStateOpen) {
    CCounted::alive = 0;
    lua_State* L = NewState();
    RunScript(L, "local lost = Counted({})");
    EXPECT_EQ(Lua::LiveReferenceCount(L), 1);
    Lua::Close(L);
    EXPECT_EQ(CCounted::alive, 0);
    EXPECT_EQ(Lua::PendingCloseCount(), 0);
}

} // namespace
