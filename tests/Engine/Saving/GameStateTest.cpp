/*
 * Exercises the game-state store, its per-state records and their script binding, judged only
 * through their public calls, the log they write and the trees and files they produce. Each test
 * gets a fresh temporary folder, a log capture and a store whose path lies in that folder. The
 * tests add, set and remove values, write the store to a property tree and read it back. Some go
 * on to JSON text or a file, then check the values, the snapshot counter and the exact log lines.
 * The derived fixture drives the same store from Lua through the global "S".
 */
#include "Engine/Saving/GameState.h"
#include "Engine/Saving/GameStateScript.h"
#include "Helpers/FileUtils.h"
#include "Scripting/Binding/Binding.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"
#include "support/TempFolder.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <lua.hpp>

#include <stdexcept>

namespace {

using namespace ZAV;
using namespace ZAV::Test;
using boost::property_tree::ptree;

class GameStateTest : public testing::Test {
protected:
    CTempFolder folder_;
    CLogCapture log_;
    // Members are built in declaration order, so folder_ already exists when its path is joined
    // here; moving store_ above folder_ would use an unbuilt folder.
    CGameState store_{folder_ / "state.json"};
};

TEST_F(GameStateTest, RepeatedValuesOfOneStateKeepTheirOrderThroughTheTree)
{
    // Adding to an existing state appends a value rather than replacing it, so this state ends
    // with two values.
    store_.AddState("door", "p", "hall");
    store_.AddState("door", "q", "hall");
    ASSERT_EQ(store_.GetState("door", "hall")->GetSize(), 2u);

    ptree tree;
    store_.WriteToTree(tree);
    // States are written as GameData.State.<group>, with each value a child keyed by the state
    // name, so two values become two sibling "door" children in the order they were added.
    const ptree& group = tree.get_child("GameData.State.hall");
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group.front().first, "door");
    EXPECT_EQ(group.front().second.data(), "p");
    EXPECT_EQ(group.back().second.data(), "q");

    CGameState read(folder_ / "other.json");
    read.ReadFromTree(tree);
    EXPECT_EQ(*read.GetState("door", "hall"), (std::vector<std::string>{"p", "q"}));

    // Two values: reported, the first replaced, the second kept.
    read.SetState("door", "r", "hall");
    // SetState expects exactly one value: with two it logs the size and overwrites only index 0.
    EXPECT_TRUE(log_.Contains("door - state size should be == 1."));
    EXPECT_EQ(*read.GetState("door", "hall"), (std::vector<std::string>{"r", "q"}));
}

TEST_F(GameStateTest, ANewStoreWritesOnlyItsCounterAndClearsResetIt)
{
    ptree tree;
    store_.WriteToTree(tree);
    // A new store writes no State key at all, and the counter is stored as text starting at "1".
    EXPECT_EQ(JsonToString(tree), "{\"GameData\":{\"SnapshotCounter\":\"1\"}}\n");

    store_.SetSnapshotCounter(7);
    store_.AddState("a", "1", "g");
    store_.RemoveState("a", "g");
    // Adding and removing states leaves the counter untouched; only Clear and ClearExcept reset
    // it.
    EXPECT_EQ(store_.GetSnapshotCounter(), 7u);
    store_.Clear("");
    EXPECT_EQ(store_.GetSnapshotCounter(), 1u);
    store_.SetSnapshotCounter(7);
    store_.AddState("a", "1", "keep");
    store_.AddState("b", "1", "drop");
    // ClearExcept keeps the states of the listed groups and drops the rest, and it also resets the
    // counter from 7 to 1.
    store_.ClearExcept({"keep"});
    EXPECT_EQ(store_.GetSnapshotCounter(), 1u);
    EXPECT_TRUE(store_.HasState("a", "keep"));
    EXPECT_FALSE(store_.HasState("b", "drop"));
}

TEST_F(GameStateTest, RemovingTheLastValueRemovesTheState)
{
    store_.AddState("item", "key", "inv");
    // Removing the only value takes the whole state with it and logs no error.
    store_.RemoveStateValue("item", "key", "inv");
    EXPECT_FALSE(store_.HasState("item", "inv"));
    EXPECT_EQ(ErrorLineCount(log_.Text()), 0u);

    // Repeating the removal on the now absent state only logs; it neither throws nor creates the
    // state.
    store_.RemoveStateValue("item", "key", "inv");
    EXPECT_TRUE(log_.Contains("Removing state value - item - state is absent in inv"));
    store_.RemoveState("item", "inv");
    EXPECT_TRUE(log_.Contains("Removing state - item - state is absent in inv"));
}

TEST_F(GameStateTest, PatternsStandForNonEmptyTextAndTheRestIsLiteral)
{
    struct Case {
        std::vector<std::string> stored;
        std::string asked;
        bool found;
    };
    // "$(ValueAny)" needs at least one character, so "item_" fails while "item_key" matches. Text
    // before the pattern is allowed ("old_item_key" matches), but a plain value must match whole
    // ("plainer" vs "plain"). ".", "(" and "[" are literal, so "axbc" fails, and one matching
    // value among several is enough.
    const Case cases[] = {
        {{"item_key"}, "item_$(ValueAny)", true},
        {{"old_item_key"}, "item_$(ValueAny)", true},
        {{"item_"}, "item_$(ValueAny)", false},
        {{"item"}, "item_$(ValueAny)", false},
        {{"a."}, "a.$(ValueAny)", false},
        {{"axbc"}, "a.$(ValueAny)", false},
        {{"a.bc"}, "a.$(ValueAny)", true},
        {{"x", "scene_3_done"}, "scene_$(ValueAny)_done", true},
        {{"scene__done"}, "scene_$(ValueAny)_done", false},
        {{"Ключ_дом"}, "Ключ_$(ValueAny)", true},
        {{"(a)[]"}, "(a)[$(ValueAny)]", false},
        {{"(a)[bc]"}, "(a)[$(ValueAny)]", true},
        {{"$(ValueAny)"}, "$(ValueAny)", true},
        {{"plain"}, "plain", true},
        {{"plainer"}, "plain", false},
    };
    for (const Case& c : cases) {
        CGameStateRecord record;
        for (const std::string& value : c.stored)
            record.AddValue(value);
        // On failure this prints the pattern and the first stored value to name the case.
        EXPECT_EQ(record.HasValue(c.asked), c.found) << c.asked << " in " << c.stored.front();
    }
}

// Groups and states are keys as the script names them: a "." is no path separator, and names
// that differ only around one ("door." and "door") stay apart.
TEST_F(GameStateTest, GroupsAndStatesKeepTheirNamesThroughTheProfileText)
{
    // The names cover separators, dots, empty and space names, bytes that are not UTF-8 and an
    // embedded NUL. Each group/state pair stores "group|state", so any two names that merge or
    // swap show up as a wrong value.
    const std::vector<std::string> names = {".",        "",   "/",  " ",    "a.b",   "door.",
                                            "door",     "..", ".x", "x.",   "a b/c", "\xD0\x9A\xD0\xBB",
                                            "\xFF\xFE", "\\", "\"", "a..b", "%2E",   std::string("\0", 1)};
    // Without the empty default group, which is not written.
    store_.Clear("");
    for (const std::string& group : names)
        for (const std::string& state : names)
            store_.AddState(state, group + "|" + state, group);
    ptree tree;
    store_.WriteToTree(tree);
    ptree parsed;
    // The tree goes through JSON text and is parsed again with the profile limits, so escaping and
    // key splitting in the text are tested too, not just the tree.
    ASSERT_TRUE(ParseJsonString(JsonToString(tree), parsed, TreeLimits::kProfile));
    CGameState read(folder_ / "read.json");
    read.ReadFromTree(parsed);
    EXPECT_EQ(read.GetStates(), store_.GetStates());
    for (const std::string& group : names)
        for (const std::string& state : names) {
            // FindState is used here rather than GetState, so a missing record fails the assertion
            // instead of only logging.
            const CGameStateRecord* record = read.FindState(state, group);
            ASSERT_NE(record, nullptr) << group << " " << state;
            EXPECT_EQ(*record, (std::vector<std::string>{group + "|" + state}));
        }
    EXPECT_EQ(ErrorLineCount(log_.Text()), 0u) << log_.Text();
}

TEST_F(GameStateTest, ReportsKeepTheirTextsAndGoOn)
{
    // Asking for an absent state returns null and logs the state and group names; nothing is
    // thrown.
    EXPECT_EQ(store_.GetState("none", "g"), nullptr);
    EXPECT_TRUE(log_.Contains("Get state - none - state is absent in g"));

    CGameStateRecord record;
    record.AddValue("x");
    // An index past the end yields an empty string and logs the index with the size (1 here).
    EXPECT_EQ(record.GetAt(1), "");
    EXPECT_TRUE(log_.Contains("1 - index is out of bounds. Size = 1"));
    record.RemoveValue("y$(ValueAny)");
    EXPECT_TRUE(log_.Contains("y$(ValueAny) - is absent."));
    record.AddValue("x$(ValueAny)");
    record.RemoveValue("x$(ValueAny)");
    // Whatever the removal matched, "x" stays: the placeholder needs at least one character after
    // "x", so only the value added just before is gone.
    EXPECT_EQ(record, (std::vector<std::string>{"x"}));
}

TEST_F(GameStateTest, AMalformedCounterThrowsAfterTheStatesAreTaken)
{
    // Each value is refused: negative, 2^32 (one past the 32-bit range), a leading space, trailing
    // text, empty and hex.
    for (const char* counter : {"-1", "4294967296", " 1", "1x", "", "0x10"}) {
        ptree tree;
        tree.put("GameData.State.g.s", "v");
        tree.put("GameData.SnapshotCounter", counter);
        // Setting 9 first shows that a failed read resets the counter to 1 rather than leaving the
        // old value.
        store_.SetSnapshotCounter(9);
        try {
            store_.ReadFromTree(tree);
            ADD_FAILURE() << "no exception for '" << counter << "'";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), CGameState::kBadCounterText);
        }
        // The states are taken before the counter is parsed, so they stay even though the read
        // threw.
        EXPECT_TRUE(store_.HasState("s", "g"));
        EXPECT_EQ(store_.GetSnapshotCounter(), 1u);
    }
    ptree tree;
    // 4294967295 is the largest 32-bit unsigned value and is accepted unchanged.
    tree.put("GameData.SnapshotCounter", "4294967295");
    store_.ReadFromTree(tree);
    EXPECT_EQ(store_.GetSnapshotCounter(), 4294967295u);
}

// The script classes in a state of their own, the store in the global "S".
class GameStateScriptTest : public GameStateTest {
protected:
    // Each test gets its own Lua state with the standard libraries, the binding and the game-state
    // classes, and "S" points at this fixture's store_.
    GameStateScriptTest()
    {
        luaL_openlibs(L_);
        Lua::Open(L_);
        RegisterGameStateScript(L_);
        Lua::SetGlobal(L_, "S", &store_);
    }
    // This body runs before the base members are destroyed, so the Lua state closes while the
    // store that "S" points at still exists.
    ~GameStateScriptTest() override { Lua::Close(L_); }
    lua_State* L_ = luaL_newstate();
};

TEST_F(GameStateScriptTest, GetStateIsTheRecordItselfAndAnAbsentOneIsFreshEachTime)
{
    // The record from GetState is live: a value added through it reaches the store. An absent
    // state gives a fresh empty record on each call, so "leak" is lost and no state is created.
    RunScript(L_, R"lua(
        S:AddState("s", "a", "g")
        S:GetState("s", "g"):AddValue("b")
        size = S:GetState("s", "g"):GetSize()
        local absent = S:GetState("none", "g")
        absent:AddValue("leak")
        again = S:GetState("none", "g"):GetSize()
        has = S:HasState("none", "g")
        found = S:GetState("s", "g"):HasValue("$(ValueAny)")
    )lua");
    EXPECT_EQ(GlobalText(L_, "size"), "2");
    EXPECT_EQ(GlobalText(L_, "again"), "0");
    EXPECT_EQ(GlobalText(L_, "has"), "false");
    EXPECT_EQ(GlobalText(L_, "found"), "true");
}

TEST_F(GameStateScriptTest, ARecordHandleDiesWithItsState)
{
    // The handle outlives its record; calling through it raises a Lua error naming the object as
    // destroyed, which pcall catches.
    RunScript(L_, R"lua(
        S:AddState("s", "a", "g")
        kept = S:GetState("s", "g")
        S:RemoveState("s", "g")
        ok, message = pcall(function() return kept:GetSize() end)
    )lua");
    EXPECT_EQ(GlobalText(L_, "ok"), "false");
    EXPECT_NE(GlobalText(L_, "message").find("destroyed"), std::string::npos);
}

TEST_F(GameStateScriptTest, SaveAndLoadUseTheirOwnPathAndNoChecksum)
{
    const std::string other = (folder_ / "copy.json").string();
    // Save with an explicit path writes plain JSON without a CRC key and leaves the store's own
    // path as it was.
    RunScript(L_, "S:AddState('s', 'v', 'g'); S:Save('" + other + "')");
    EXPECT_EQ(folder_.Read("copy.json"),
              "{\"GameData\":{\"State\":{\"g\":{\"s\":\"v\"}},\"SnapshotCounter\":\"1\"}}\n");
    EXPECT_EQ(store_.GetPath(), (folder_ / "state.json").string());
    // Load replaces the current states, so "t" is gone and "s" is back, and the script builds the
    // group list for ClearExcept as a vector_string.
    RunScript(L_, "S:Clear('') S:AddState('t', 'w', 'g') loaded = S:Load('" + other +
                      "')"
                      " groups = vector_string() groups:push_back('g') S:ClearExcept(groups)");
    EXPECT_EQ(GlobalText(L_, "loaded"), "true");
    EXPECT_TRUE(store_.HasState("s", "g"));
    EXPECT_FALSE(store_.HasState("t", "g"));
    // A missing file makes Load return false and leaves the loaded states untouched.
    RunScript(L_, "missing = S:Load('" + (folder_ / "none.json").string() + "')");
    EXPECT_EQ(GlobalText(L_, "missing"), "false");
    EXPECT_TRUE(store_.HasState("s", "g"));
}

} // namespace
