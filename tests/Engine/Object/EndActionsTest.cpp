/*
 * Checks the end actions that a scripted owner runs when it finishes. The fixture binds CFinisher
 * to Lua and publishes it as the global "owner". It also defines script functions A, B and C, each
 * of which records "name(owner)" into a calls table. FinishAndCalls runs the owner's list and
 * drains that table into one space-separated string, so each check sees only the calls of its own
 * run. The tests cover run order, one-shot and front-inserted actions, clearing or adding from
 * inside a run, a screen reset, and an action that destroys its owner.
 */
#include "Engine/Object/EndActions.h"

#include "Engine/Object/EndActionsScript.h"
#include "Engine/Object/Object.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Object/ObjectScript.h"
#include "Management/Invokers/ScriptInvokeProviderScript.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "support/ScriptTesting.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace ZAV {
namespace {

using Test::CTestEngine;
using Test::GlobalText;
using Test::RunScript;

// An object that finishes when the test says so, and drops its end actions when its screen
// goes away, as compositions and movies do.
class CFinisher : public CObject {
public:
    CEndActions& GetEndActions() { return endActions_; }
    // InvokeAll is given this object, and that is the owner argument every Lua action receives.
    void Finish() { endActions_.InvokeAll(this); }
    void ResetPendingState() override
    {
        CObject::ResetPendingState();
        // The base reset runs first, then the list is emptied, so a pending owner loses its
        // actions when its screen resets; the screen test depends on this.
        endActions_.Clear();
    }

private:
    CEndActions endActions_;
};

class EndActions : public testing::Test {
protected:
    EndActions()
    {
        RegisterScriptInvokeProviderScript(L());
        RegisterObjectScript(L());
        Lua::CClass<CFinisher> cls(L(), "CFinisher");
        cls.Base<CObject>();
        DefEndActions(cls);
        finisher_->SetName("owner");
        Lua::SetGlobal(L(), "owner", finisher_);
        // Each of A, B and C closes over its own name. Calls returns the joined text and starts a
        // fresh table, so one check never sees calls left over from the last.
        RunScript(L(), R"lua(
            calls = {}
            function Record(text) calls[#calls + 1] = text end
            for _, name in ipairs({"A", "B", "C"}) do
                _G[name] = function(owner) Record(name .. "(" .. owner:GetName() .. ")") end
            end
            function Calls() local text = table.concat(calls, " ") calls = {} return text end)lua");
    }
    lua_State* L() const { return scripts_.GetState(); }
    std::string FinishAndCalls()
    {
        finisher_->Finish();
        // The text goes through the global callsText because GlobalText reads results back from
        // Lua by name.
        RunScript(L(), "callsText = Calls()");
        return GlobalText(L(), "callsText");
    }

    // Objects go before the scripts whose values they hold.
    CScriptManager scripts_;
    CTestEngine engine_;
    // Declared after engine_, so the object is made once the test engine exists; the fixture keeps
    // only a raw pointer, and deletion happens in manager passes.
    CFinisher* finisher_ = ManageNewObject(std::make_unique<CFinisher>());
};

TEST_F(EndActions, RunInOrderWithFrontInsertionFirstAndOneShotsOnce)
{
    // C is added with both flags set, and the checks show it running ahead of A and B and only on
    // the first finish. "OnEnd" with a handler table is called as handler:OnEnd(owner).
    RunScript(L(), R"lua(
        owner:AddEndAction("A")
        owner:AddEndAction("B")
        owner:AddEndAction(CreateScriptInvokeProvider("C"), true, true)
        handler = {}
        function handler:OnEnd(owner) Record("method(" .. owner:GetName() .. ")") end
        owner:AddEndAction("OnEnd", handler))lua");
    EXPECT_EQ(FinishAndCalls(), "C(owner) A(owner) B(owner) method(owner)");
    EXPECT_EQ(FinishAndCalls(), "A(owner) B(owner) method(owner)");
}

TEST_F(EndActions, ClearingFromAnActionStopsTheRunAndAddingWaitsForTheNextEnd)
{
    // B, added by Adder during the first run, does not appear in it, because an addition waits for
    // the next end.
    RunScript(L(), R"lua(
        function Adder(owner) Record("adder") owner:AddEndAction("B") end
        owner:AddEndAction("Adder")
        owner:AddEndAction("A"))lua");
    EXPECT_EQ(FinishAndCalls(), "adder A(owner)");
    // The opening clear drops Adder, A and the B added last run, so the run below holds only
    // Clearer then A; Clearer's clear stops A and leaves the count at 0.
    RunScript(L(), R"lua(
        owner:ClearEndActions()
        function Clearer(owner) Record("clearer") owner:ClearEndActions() end
        owner:AddEndAction("Clearer")
        owner:AddEndAction("A"))lua");
    EXPECT_EQ(FinishAndCalls(), "clearer");
    EXPECT_EQ(finisher_->GetEndActions().GetCount(), 0u);
}

TEST_F(EndActions, AScreenGoingAwayDropsThePendingActions)
{
    CObject* screen = CreateObject("screen", nullptr);
    finisher_->AttachToDirectly(screen);
    RunScript(L(), R"lua(owner:AddEndAction("A"))lua");
    // The reset reaches the attached finisher, whose override clears its actions, so the later
    // Finish runs none.
    screen->ResetPendingState();
    screen->Destroy();
    EXPECT_EQ(FinishAndCalls(), "");
}

// Run under AddressSanitizer in CI: the owner is destroyed by its own end action and deleted by
// the next passes.
TEST_F(EndActions, AnActionThatDestroysItsOwnerIsSafe)
{
    RunScript(L(), R"lua(
        function Destroyer(owner) Record("destroyer") owner:Destroy() end
        owner:AddEndAction("Destroyer")
        owner:AddEndAction("A"))lua");
    EXPECT_EQ(FinishAndCalls(), "destroyer A(owner)");
    // As the manager tests show, a destroyed object stays listed through one update and is deleted
    // on the next, so two passes are needed before the live count reaches 0 and the Lua handle
    // fails.
    engine_.manager->Update(0);
    engine_.manager->Update(0);
    EXPECT_EQ(CObject::GetLiveCount(), 0u);
    RunScript(L(), R"lua(ok = tostring(pcall(owner.GetName, owner)))lua");
    EXPECT_EQ(GlobalText(L(), "ok"), "false");
}

} // namespace
} // namespace ZAV
