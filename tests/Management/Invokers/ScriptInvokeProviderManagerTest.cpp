/*
 * Tests the list of script callbacks that an engine object keeps. The tests cover running order,
 * insertion at the front, one-shot removal, and what happens when a callback adds to, clears or
 * destroys its list during a pass. The fixture registers the provider script bindings and a test
 * class that exposes the adder forms and a clear method. It then publishes two owners as globals
 * and defines Lua functions P1 to P4, which append their name and arguments to a calls table.
 * Further tests cover refusal of providers that already have an owner, handle lifetime, handing
 * over removed providers, unique ids, closing the state after the script manager goes, and fatal
 * script errors.
 */
#include "Management/Invokers/ScriptInvokeProviderManager.h"

#include "Helpers/Log.h"
#include "Management/Invokers/ScriptInvokeProviderScript.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <csignal>
#include <memory>
#include <stdexcept>
#include <string>

namespace ZAV {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::MatchesRegex;
using Test::CLogCapture;
using Test::CTempFolder;
using Test::GlobalText;
using Test::LogLines;
using Test::RunScript;

// An engine object with one list of script callbacks and the four script forms of its adding
// method. Live, as every engine object that keeps what scripts hand it.
struct CTestOwner : Lua::CLiveObject {
    CScriptInvokeProviderManager actions;
};

// This is the accessor that the bound adders use to reach the list inside a script-side owner.
CScriptInvokeProviderManager& ActionsOf(CTestOwner& owner)
{
    return owner.actions;
}

// Two owners known to the scripts as "owner" and "other", and global functions that record
// their calls in "calls".
class ScriptInvokeProviderTest : public testing::Test {
protected:
    ScriptInvokeProviderTest()
    {
        // Makes CreateScriptInvokeProvider available to the scripts before any test script runs.
        RegisterScriptInvokeProviderScript(State());
        Lua::CClass<CTestOwner> cls(State(), "CTestOwner");
        DefProviderAdders(cls, "AddAction", &ActionsOf);
        cls.Def("ClearActions", [](CTestOwner& owner) { owner.actions.Clear(); });
        // owner_ lives on the heap so a test can destroy it in the middle of a pass, while other_
        // is a plain member that lasts for the whole test.
        Lua::SetGlobal(State(), "owner", owner_.get());
        Lua::SetGlobal(State(), "other", &other_);
        // A P function called with arguments records, for example, "P1(7,text)", and with none
        // just "P1".
        RunScript(State(), R"lua(
            calls = {}
            function Record(text) calls[#calls + 1] = text end
            for _, name in ipairs({"P1", "P2", "P3", "P4"}) do
                _G[name] = function(...)
                    local text = name
                    if select("#", ...) > 0 then text = text .. "(" .. table.concat({...}, ",") .. ")" end
                    Record(text)
                end
            end)lua");
    }

    lua_State* State() const { return scripts_.GetState(); }
    // Drains the table, so each check sees only the calls made since the previous check.
    std::string Calls()
    {
        RunScript(State(), "callsText = table.concat(calls, ' ') calls = {}");
        return GlobalText(State(), "callsText");
    }
    CScriptInvokeProviderManager& Actions() { return owner_->actions; }

    // Members are built in declaration order and destroyed in reverse. The capture therefore spans
    // the whole script manager, and both owners and their providers go before the script manager
    // does.
    CLogCapture log_;
    CScriptManager scripts_;
    std::unique_ptr<CTestOwner> owner_ = std::make_unique<CTestOwner>();
    CTestOwner other_;
};

TEST_F(ScriptInvokeProviderTest, ProvidersRunInOrderAndFrontInsertionComesFirst)
{
    // The second argument true puts P4 at the front, ahead of the three added earlier.
    RunScript(State(), R"(owner:AddAction("P1") owner:AddAction("P2") owner:AddAction("P3")
                          owner:AddAction(CreateScriptInvokeProvider("P4"), true, false))");
    Actions().InvokeAll();
    EXPECT_EQ(Calls(), "P4 P1 P2 P3");
    // The arguments of the pass are forwarded to every provider in order.
    Actions().InvokeAll(7, std::string("text"));
    EXPECT_EQ(Calls(), "P4(7,text) P1(7,text) P2(7,text) P3(7,text)");
}

TEST_F(ScriptInvokeProviderTest, OneShotProviderRunsOnceAndLeavesTheList)
{
    // The third argument true makes P1 one-shot. It runs in the first pass only, which leaves P2
    // as the single entry.
    RunScript(State(), R"(owner:AddAction(CreateScriptInvokeProvider("P1"), false, true)
                          owner:AddAction(CreateScriptInvokeProvider("P2")))");
    Actions().InvokeAll();
    Actions().InvokeAll();
    EXPECT_EQ(Calls(), "P1 P2 P2");
    EXPECT_EQ(Actions().GetCount(), 1u);
}

TEST_F(ScriptInvokeProviderTest, ProviderAddedByACallbackRunsFromTheNextPass)
{
    // A provider added during a pass does not run until the following pass.
    RunScript(State(), R"(function Adder() Record("Adder") owner:AddAction("P1") end
                          owner:AddAction("Adder"))");
    Actions().InvokeAll();
    EXPECT_EQ(Calls(), "Adder");
    Actions().InvokeAll();
    EXPECT_EQ(Calls(), "Adder P1");
}

// Inside its own call the running provider is still alive: handing it to another list is
// refused because it has an owner, not because it is gone. After the pass it is gone.
TEST_F(ScriptInvokeProviderTest, ClearInsideACallbackSkipsTheRestAndFreesTheRunningProviderAfterThePass)
{
    // The check runs once with the clearer as a normal entry and once as a one-shot entry; the
    // outcome must be the same.
    for (const bool once : {false, true}) {
        SCOPED_TRACE(once ? "one-shot clearer" : "clearer");
        // If the clearer could not be handed to the other list because it already belongs to one,
        // it is still alive in the middle of its own call. Any other message is recorded as it is.
        RunScript(State(), R"(
            function Clearer()
                owner:ClearActions()
                local ok, message = pcall(other.AddAction, other, clearer)
                Record(message:match("belongs to a list already") and "alive" or message)
            end
            owner:AddAction("P1")
            clearer = CreateScriptInvokeProvider("Clearer"))");
        RunScript(State(), once ? "owner:AddAction(clearer, false, true)" : "owner:AddAction(clearer)");
        RunScript(State(),
                  R"(owner:AddAction("P2") owner:AddAction(CreateScriptInvokeProvider("P3"), false, true))");
        // P2 and the one-shot P3 come after the clearer, so the clear removes them before they
        // run.
        Actions().InvokeAll();
        EXPECT_EQ(Calls(), "P1 alive");
        EXPECT_TRUE(Actions().IsEmpty());
        // Once the pass ends, the handle reports that the provider has been destroyed.
        RunScript(State(), R"(local ok, message = pcall(other.AddAction, other, clearer) Record(message))");
        EXPECT_THAT(Calls(), HasSubstr("CScriptInvokeProvider has been destroyed"));
        Actions().InvokeAll();
        EXPECT_EQ(Calls(), "");
    }
}

TEST_F(ScriptInvokeProviderTest, OwnerDestroyedByACallbackStopsThePassWithoutFreeingTheRunningProvider)
{
    // Destroys the owner, and with it the list, from inside a running callback.
    Lua::Function(State(), "DestroyOwner", [this] { owner_.reset(); });
    RunScript(State(), R"(
        function Destroyer()
            DestroyOwner()
            local ok, message = pcall(other.AddAction, other, destroyer)
            Record(message:match("belongs to a list already") and "alive" or message)
        end
        destroyer = CreateScriptInvokeProvider("Destroyer")
        owner:AddAction("P1") owner:AddAction(destroyer) owner:AddAction("P2"))");
    // The reference is taken before the pass because owner_ is null afterwards. P2 never runs,
    // since the pass stops when its list is destroyed.
    CScriptInvokeProviderManager& actions = Actions();
    actions.InvokeAll();
    EXPECT_EQ(owner_, nullptr);
    EXPECT_EQ(Calls(), "P1 alive");
}

TEST_F(ScriptInvokeProviderTest, NestedPassKeepsTheOuterRunningProviderAliveAfterAClear)
{
    // Starts a second pass on the same list from inside a callback, passing "inner" so Outer can
    // tell which pass it is in.
    Lua::Function(State(), "RunOwnerActions", [this] { Actions().InvokeAll(std::string("inner")); });
    RunScript(State(), R"(
        function Outer(depth)
            if depth == "inner" then owner:ClearActions() Record("cleared") return end
            RunOwnerActions()
            local ok, message = pcall(other.AddAction, other, outer)
            Record(message:match("belongs to a list already") and "outer alive" or message)
        end
        outer = CreateScriptInvokeProvider("Outer")
        owner:AddAction(outer) owner:AddAction("P1"))");
    // The inner pass runs Outer first, which clears the list, so P1 runs in neither pass. Back in
    // the outer call, Outer still belongs to a list, so it stays alive until the outer pass ends.
    Actions().InvokeAll(std::string("outer"));
    EXPECT_EQ(Calls(), "cleared outer alive");
    EXPECT_TRUE(Actions().IsEmpty());
}

TEST_F(ScriptInvokeProviderTest, MethodProvidersCallTheMethodWithTheObjectFirst)
{
    // A provider made with an object calls obj:OnEnd(value). Giving no object, nil or false falls
    // back to the global OnEnd, which gives three "global1" entries.
    RunScript(State(), R"(
        screen = { name = "screen" }
        function screen:OnEnd(value) Record(self.name .. value) end
        function OnEnd(value) Record("global" .. value) end
        owner:AddAction("OnEnd", screen)
        owner:AddAction(CreateScriptInvokeProvider("OnEnd", screen))
        owner:AddAction(CreateScriptInvokeProvider("OnEnd"))
        owner:AddAction(CreateScriptInvokeProvider("OnEnd", nil))
        owner:AddAction("OnEnd", false))");
    Actions().InvokeAll(1);
    EXPECT_EQ(Calls(), "screen1 screen1 global1 global1 global1");
}

TEST_F(ScriptInvokeProviderTest, ProviderWithAnOwnerIsRefusedByEveryList)
{
    // A provider that already belongs to a list is refused by that same list and by any other,
    // whatever flags are given. A nil provider is refused as well.
    RunScript(State(), R"(
        p = CreateScriptInvokeProvider("P1")
        owner:AddAction(p)
        local ok1, again = pcall(owner.AddAction, owner, p)
        local ok2, elsewhere = pcall(other.AddAction, other, p, true, true)
        local ok3, missing = pcall(owner.AddAction, owner, nil)
        result = table.concat({tostring(ok1), again, tostring(ok2), elsewhere, tostring(ok3), missing}, "|"))");
    EXPECT_THAT(GlobalText(State(), "result"),
                MatchesRegex("false\\|.*P1 - the script invoke provider belongs to a list already\\."
                             "\\|false\\|.*CScriptInvokeProvider belongs to a list already.*"
                             "\\|false\\|.*A script invoke provider is required\\."));
    Actions().InvokeAll();
    other_.actions.InvokeAll();
    EXPECT_EQ(Calls(), "P1");

    // On the C++ side, Add throws std::invalid_argument for a provider that already has an owner.
    CScriptInvokeProvider* provider = Actions().GetProviders().front();
    EXPECT_THROW(other_.actions.Add(provider), std::invalid_argument);
}

TEST_F(ScriptInvokeProviderTest, ScriptHandleOfAProviderDestroyedWithItsOwnerIsDead)
{
    // The provider is destroyed together with the list of the destroyed owner, so its script
    // handle reports it as gone.
    RunScript(State(), R"(p = CreateScriptInvokeProvider("P1") owner:AddAction(p))");
    owner_.reset();
    RunScript(State(), R"(local ok, message = pcall(other.AddAction, other, p) Record(message))");
    EXPECT_THAT(Calls(), HasSubstr("CScriptInvokeProvider has been destroyed"));
}

TEST_F(ScriptInvokeProviderTest, ProviderNeverAddedIsFreedWithItsHandle)
{
    // Neither provider is ever added to a list, so collecting their handles must leave no live
    // references in the state.
    RunScript(State(), R"(CreateScriptInvokeProvider("P1", {}) CreateScriptInvokeProvider("P2"))");
    scripts_.CollectGarbage();
    EXPECT_EQ(Lua::LiveReferenceCount(State()), 0);
}

TEST_F(ScriptInvokeProviderTest, CompleteRemovalHandsOverOnlyScheduledProviders)
{
    // AddProvider keeps ownership in the list and returns the pointer.
    CScriptInvokeProvider* kept = Actions().AddProvider("P1");
    auto* scheduled = new CScriptInvokeProvider("P2");
    // This provider goes in at the front and as one-shot. CompleteRemoval hands over only a
    // provider like this one: it returns null for the normal entry and for a second call on the
    // same pointer.
    Actions().Add(scheduled, true, true);
    EXPECT_EQ(Actions().CompleteRemoval(kept), nullptr);
    const std::unique_ptr<CScriptInvokeProvider> removed = Actions().CompleteRemoval(scheduled);
    EXPECT_EQ(removed.get(), scheduled);
    EXPECT_EQ(Actions().GetProviders(), std::vector<CScriptInvokeProvider*>{kept});
    EXPECT_EQ(Actions().CompleteRemoval(scheduled), nullptr);
}

TEST_F(ScriptInvokeProviderTest, ProvidersHaveIdsThatAreNeverReused)
{
    // Ids stay distinct even after Clear empties the list and a provider with the same function
    // name is added.
    const std::uint64_t first = Actions().AddProvider("P1")->GetId();
    Actions().Clear();
    const std::uint64_t second = Actions().AddProvider("P1")->GetId();
    EXPECT_NE(first, second);
}

TEST(ScriptInvokeProviderLifetimeTest, ListOutlivingTheScriptManagerClosesTheStateWithItsLastProvider)
{
    // The list outlives the script manager. Its provider holds an object from the state, so
    // closing the state waits until Clear drops the last provider.
    auto scripts = std::make_unique<CScriptManager>();
    CScriptInvokeProviderManager actions;
    RunScript(scripts->GetState(), "screen = {}");
    actions.AddProvider("OnEnd", Lua::Global(scripts->GetState(), "screen"));
    scripts.reset();
    EXPECT_EQ(Lua::PendingCloseCount(), 1);
    actions.Clear();
    EXPECT_EQ(Lua::PendingCloseCount(), 0);
}

TEST_F(ScriptInvokeProviderTest, MissingFunctionFailsOnlyWhenCalledAndEndsTheProcess)
{
    CTempFolder folder;
    RunScript(State(), R"(owner:AddAction("Missing", {}) owner:AddAction("AlsoMissing"))");
    // The death test runs in a child process. The log is opened there so the fatal lines reach the
    // file. The first missing method aborts the pass, so AlsoMissing is never called, and adding
    // either name raised no error.
    EXPECT_EXIT(
        {
            CLog::GetInstance().Open(folder / "fatal.log");
            Actions().InvokeAll();
        },
        testing::KilledBySignal(SIGABRT), "");
    // The log file written by the child is read back after the child has aborted.
    const std::vector<std::string> lines = LogLines(folder.Read("fatal.log"));
    EXPECT_THAT(lines, Contains("Error:   Script error: attempt to call a nil value (method 'Missing')"));
    EXPECT_THAT(lines, Contains(HasSubstr("LuabindErrorCallback function called")));
    EXPECT_THAT(lines, testing::Not(Contains(HasSubstr("AlsoMissing"))));
}

} // namespace
} // namespace ZAV
