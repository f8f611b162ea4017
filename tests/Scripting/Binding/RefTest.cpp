/*
 * Tests `Lua::CRef`, a C++ handle holding a reference to a script value. The tests cover an empty
 * handle, truth by Lua rules, and copying, assignment and `Reset` as tracked by
 * `LiveReferenceCount`. They also cover indexing through metamethods, reading and writing globals,
 * building tables with string and integer keys, and conversion with `As` and `Is`, including cast
 * failures. The last tests keep handles past the bound call or coroutine that received them and
 * force a collection, checking that the referenced value survives. Each test uses the fixture's
 * state `L` with `Run`, `Eval` and `CollectGarbage`.
 */
#include "BindingFixture.h"

#include <string>

namespace {

using namespace ZAV;
using Lua::Testing::CBindingTest;

struct CItem {
    int id = 0;
};

using RefTest = CBindingTest;

TEST_F(RefTest, EmptyReferenceHasNoValue)
{
    // A default-constructed handle has no state; `As` throws instead of returning a default value.
    Lua::CRef empty;
    EXPECT_FALSE(empty.HasValue());
    EXPECT_FALSE(empty.IsTrue());
    EXPECT_EQ(empty.Type(), LUA_TNONE);
    EXPECT_EQ(empty.State(), nullptr);
    EXPECT_THROW(empty.As<int>(), Lua::CBindingError);
}

TEST_F(RefTest, TruthFollowsLua)
{
    struct SCase {
        const char* value;
        bool hasValue;
        bool isTrue;
    };
    const SCase cases[] = {
        {"nil", true, false}, {"false", true, false}, {"true", true, true},
        {"0", true, true},    {"''", true, true},     {"{}", true, true},
    };
    for (const SCase& c : cases) {
        ASSERT_EQ(Run(std::string("value = ") + c.value), "");
        const Lua::CRef ref = Lua::Global(L, "value");
        EXPECT_EQ(ref.HasValue(), c.hasValue) << c.value;
        EXPECT_EQ(ref.IsTrue(), c.isTrue) << c.value;
    }
}

TEST_F(RefTest, CopyIsANewReferenceAndAssignmentReleasesTheOld)
{
    ASSERT_EQ(Run("first = {}; second = {}"), "");
    Lua::CRef a = Lua::Global(L, "first");
    EXPECT_EQ(Lua::LiveReferenceCount(L), 1);
    // A copy takes a reference of its own (count 2). Assigning over `a` releases its old one
    // before holding the new, so the count stays 2; `Reset` then drops it to 1.
    Lua::CRef b = a;
    EXPECT_EQ(Lua::LiveReferenceCount(L), 2);
    a = Lua::Global(L, "second");
    EXPECT_EQ(Lua::LiveReferenceCount(L), 2);
    a.Reset();
    EXPECT_EQ(Lua::LiveReferenceCount(L), 1);

    // The copy still holds the first table after the original moved on.
    ASSERT_EQ(Run("first = nil"), "");
    // With the global cleared and a collection run, only `b`'s reference keeps the first table
    // alive.
    CollectGarbage();
    b.Push(L);
    EXPECT_EQ(lua_type(L, -1), LUA_TTABLE);
    lua_pop(L, 1);
}

TEST_F(RefTest, IndexByNameHonoursMetamethods)
{
    ASSERT_EQ(Run("base = {greeting = 'hello'}; object = setmetatable({}, {__index = base})"), "");
    const Lua::CRef object = Lua::Global(L, "object");
    // `operator[]` goes through `__index`, so a field found only on the metatable's base table is
    // seen.
    EXPECT_EQ(object["greeting"].As<std::string>(), "hello");
    EXPECT_FALSE(object["missing"].IsTrue());

    ASSERT_EQ(Run("broken = setmetatable({}, {__index = function() error('no fields here') end})"), "");
    // An error raised inside `__index` comes out of the indexing as a thrown `CScriptError`.
    EXPECT_THROW(Lua::Global(L, "broken")["x"], Lua::CScriptError);
}

TEST_F(RefTest, GlobalsAreReadAndWritten)
{
    Lua::SetGlobal(L, "SCR_W", 1366);
    Lua::SetGlobal(L, "title", std::string("game"));
    EXPECT_EQ(Eval<int>("SCR_W"), 1366);
    EXPECT_EQ(Lua::Global(L, "title").As<std::string>(), "game");
    EXPECT_EQ(Lua::Global(L, "undefined").Type(), LUA_TNIL);
}

TEST_F(RefTest, TablesAreMadeWithStringAndSequenceKeys)
{
    Lua::CRef table = Lua::NewTable(L);
    table.Set("fullscreen", true);
    Lua::CRef splash = Lua::NewTable(L);
    splash.Set(1, "logo.png");
    splash.Set(2, "studio.png");
    table.Set("splashScreens", splash);
    Lua::SetGlobal(L, "settings", table);

    EXPECT_TRUE(Eval<bool>("settings.fullscreen"));
    EXPECT_EQ(Eval<int>("#settings.splashScreens"), 2);
    EXPECT_EQ(Eval<std::string>("settings.splashScreens[2]"), "studio.png");
    EXPECT_EQ(table["splashScreens"][1].As<std::string>(), "logo.png");
    // `MakeRef(L, 3)` wraps a number; `Set` on a non-table throws.
    EXPECT_THROW(Lua::MakeRef(L, 3).Set("x", 1), Lua::CBindingError);
}

TEST_F(RefTest, ValuesConvertOrReportTheCastFailure)
{
    Lua::CClass<CItem>(L, "Item").Constructor<>().Property("id", &CItem::id);
    ASSERT_EQ(Run("item = Item(); item.id = 12; text = 'twelve'"), "");

    EXPECT_EQ(Lua::Global(L, "item").As<CItem*>()->id, 12);
    EXPECT_EQ(Lua::Global(L, "item").As<CItem>().id, 12);
    EXPECT_TRUE(Lua::Global(L, "text").Is<std::string>());
    EXPECT_FALSE(Lua::Global(L, "text").Is<int>());
    // nil converts to a null object pointer, while a string that is not an `Item` throws
    // `CCastError`.
    EXPECT_EQ(Lua::Global(L, "nothing").As<CItem*>(), nullptr);
    EXPECT_THROW(Lua::Global(L, "text").As<CItem*>(), Lua::CCastError);
}

TEST_F(RefTest, ReferenceArgumentTakesAnyScriptValue)
{
    Lua::CRef kept;
    Lua::Function(L, "Keep", [&kept](Lua::CRef value) { kept = value; });
    ASSERT_EQ(Run("Keep({answer = 42})"), "");
    // The collection runs after the call returned, so the table survives only through the copy
    // stored in `kept`.
    CollectGarbage();
    EXPECT_EQ(kept["answer"].As<int>(), 42);
}

TEST_F(RefTest, ReferenceMadeInsideACoroutineOutlivesIt)
{
    Lua::CClass<CItem>(L, "Item").Constructor<>().Property("id", &CItem::id);
    Lua::CRef kept;
    Lua::Function(L, "Keep", [&kept](Lua::CRef value) { kept = value; });
    // The handle is made while the coroutine runs and is read after the coroutine has finished and
    // a collection has run.
    ASSERT_EQ(Run("local co = coroutine.create(function() local item = Item(); item.id = 5; Keep(item) end)\n"
                  "assert(coroutine.resume(co))"),
              "");
    CollectGarbage();
    EXPECT_EQ(kept.As<CItem*>()->id, 5);
    EXPECT_EQ(kept["id"].As<int>(), 5);
}

} // namespace
