/*
 * Drives the engine's Lua bindings end to end: each test runs script chunks against a fresh script
 * state and a test engine, then reads the script's globals back as text to check the results. The
 * fixture registers the script classes and defines four script helpers. Record appends to a calls
 * list, and OnChange is a property-change callback that records "name:property". Calls joins the
 * list with spaces and empties it, so each check sees only the calls made since the last one. Pass
 * runs one manager update, which the tests need before destroyed objects are actually deleted.
 */
#include "Engine/Object/MouseWrapperObject.h"
#include "Engine/Object/Object.h"
#include "Engine/Object/ObjectFactory.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "support/LogCapture.h"
#include "support/ScriptTesting.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

namespace ZAV {
namespace {

using Test::CLogCapture;
using Test::CTestEngine;
using Test::GlobalText;
using Test::RunScript;
using testing::HasSubstr;

// The whole script interface as the engine registers it, over the test's engine.
class ObjectScript : public testing::Test {
protected:
    ObjectScript()
    {
        // Registration must come first: the helper chunk below and every test use the bound
        // classes and CreateObject.
        RegisterScriptClasses(L());
        RunScript(L(), R"(
            calls = {}
            function Record(text) calls[#calls + 1] = text end
            function OnChange(object, property) Record(object:GetName() .. ":" .. property) end
            function Calls() local text = table.concat(calls, " ") calls = {} return text end)");
    }
    lua_State* L() const { return scripts_.GetState(); }
    // Runs a chunk and returns one global as text; used when a test needs only a single result.
    std::string Run(const std::string& chunk, const char* result)
    {
        RunScript(L(), chunk);
        return GlobalText(L(), result);
    }
    // Copies the joined call log into a global so GlobalText can read it; this also clears the log
    // for the next check.
    std::string Calls() { return Run("callsText = Calls()", "callsText"); }
    void Pass() { engine_.manager->Update(0.0f); }

    // Members are destroyed in reverse order, so the engine's objects go first, then the script
    // state, and the log capture last, which keeps it catching messages during teardown.
    CLogCapture log_;
    // Objects go before the scripts whose values they hold.
    CScriptManager scripts_;
    CTestEngine engine_;
};

// The item is at (10, 0) under a menu at (100, 100) turned 90 and scaled 2. Scaling gives (20, 0),
// the turn gives (0, 20), and the offset gives (100, 120). The root was created without a name, so
// its full name shows as [EMPTY]. No pass has run, so all four objects are still pending.
TEST_F(ObjectScript, ScriptsBuildATreeAndReadItBack)
{
    RunScript(L(), R"(
        root = CreateObject()
        menu = CreateObject("menu", root)
        item = CreateObject("item", menu)
        orphan = CreateObject("orphan", nil)
        item:SetXY(10, 0)
        menu:SetXY(100, 100) menu:SetAngle(90) menu:SetScale(2)
        result = table.concat({
            item:GetFullName(), tostring(item:GetParent() == menu), tostring(orphan:GetParent()),
            tostring(root:GetParent() == nil),
            string.format("%.3f,%.3f", item:GetScreenX(), item:GetScreenY()),
            tostring(item == menu:GetParent()), tostring(item == item),
        }, " "))");
    EXPECT_EQ(GlobalText(L(), "result"), "[EMPTY].menu.item true nil true 100.000,120.000 false true");
    EXPECT_EQ(engine_.manager->GetPendingObjects().size(), 4u);
}

TEST_F(ObjectScript, ObjectsWithEqualNamesAreStillDifferentObjects)
{
    // Two handles to distinct objects compare unequal even with the same name, while a handle
    // compares equal to itself.
    EXPECT_EQ(Run(R"(a = CreateObject("same", nil) b = CreateObject("same", nil)
                     result = tostring(a == b) .. " " .. tostring(a == a))",
                  "result"),
              "false true");
}

TEST_F(ObjectScript, PropertiesFlagsAndInheritanceSwitchesAreReachable)
{
    // Z is 1 because the parent no longer adds its 5. Opacity 2 is clamped to 1. The clip
    // rectangle takes x, y, width and height, so y2 is 2 + 20 = 22. Hiding and stopping the parent
    // makes the child read as hidden and paused until Show and Go.
    RunScript(L(), R"(
        parent = CreateObject("parent", nil)
        object = CreateObject("object", parent)
        object:SetProperty("key", "value")
        parent:Hide()
        parent:Stop()
        parent:SetImpactOnChildrenZ(false)
        parent:SetZ(5)
        object:SetZ(1)
        object:SetOpacity(2)
        object:SetClippingRect(1, 2, 10, 20)
        local rect = object:GetClippingRect()
        result = table.concat({
            object:GetProperty("key"), "[" .. object:GetProperty("missing") .. "]",
            tostring(object:HasProperty("key")), tostring(object:IsHidden()), tostring(object:IsVisible()),
            tostring(object:IsPaused()), tostring(object:GetScreenZ()), tostring(object:GetOpacity()),
            tostring(object:IsImpactOnChildrenZ()), tostring(parent:IsImpactOnChildrenZ()),
            tostring(object:IsClippingSet()), rect.x1 .. "," .. rect.y2,
        }, " ")
        parent:Show() parent:Go()
        result2 = tostring(object:IsVisible()) .. " " .. tostring(object:IsPaused()))");
    EXPECT_EQ(GlobalText(L(), "result"), "value [] true true false true 1 1 true false true 1,22");
    EXPECT_EQ(GlobalText(L(), "result2"), "true false");
    // Reading a missing property gives an empty string without an error; only removing one is
    // reported.
    EXPECT_FALSE(log_.Contains("Error:"));
    RunScript(L(), R"(object:RemoveProperty("missing"))");
    EXPECT_TRUE(log_.Contains("Trying to remove property that doesn't exists - missing"));
}

TEST_F(ObjectScript, PropertyChangeCallbacksRunForPositionOrderScaleAndAngleOnly)
{
    // Only the parent's move, SetZ, SetScale and SetAngle produce calls. Opacity, Hide and setting
    // X to its current value produce none. The callback built from CreateScriptInvokeProvider with
    // two true flags runs first and only once. Name-based and table-method callbacks run in the
    // order they were added.
    RunScript(L(), R"(
        parent = CreateObject("parent", nil)
        child = CreateObject("child", parent)
        child:AddScriptOnBasePropertyChangedCallback("OnChange")
        watcher = { tag = "w" }
        function watcher:OnProperty(object, property) Record(self.tag .. ":" .. property) end
        child:AddScriptOnBasePropertyChangedCallback("OnProperty", watcher)
        function Once(object, property) Record("once:" .. property) end
        child:AddScriptOnBasePropertyChangedCallback(CreateScriptInvokeProvider("Once"), true, true)
        parent:SetXY(1, 1)
        child:SetZ(3)
        child:SetScale(2)
        child:SetAngle(1)
        child:SetOpacity(0.5)
        child:SetX(child:GetX())
        child:Hide())");
    EXPECT_EQ(
        Calls(),
        "once:position child:position w:position child:order w:order child:scale w:scale child:angle w:angle");
    // After clearing, a position change records nothing.
    RunScript(L(), "child:ClearScriptOnBasePropertyChangedCallbacks() child:SetXY(9, 9)");
    EXPECT_EQ(Calls(), "");
}

TEST_F(ObjectScript, AHandleKeptAfterTheObjectIsDeletedIsAScriptError)
{
    RunScript(L(), R"(kept = CreateObject("kept", nil) kept:Destroy())");
    // Two passes are needed before the manager's object list is empty.
    Pass();
    Pass();
    EXPECT_EQ(engine_.manager->GetObjects().size(), 0u);
    // The handle outlives the object; calling through it raises a Lua error naming the destroyed
    // CObject, which pcall turns into false plus the message.
    RunScript(L(), R"(local ok, message = pcall(kept.GetName, kept) result = tostring(ok) .. " " .. message)");
    EXPECT_THAT(GlobalText(L(), "result"), HasSubstr("false"));
    EXPECT_THAT(GlobalText(L(), "result"), HasSubstr("CObject has been destroyed"));
}

// Run under AddressSanitizer in CI: each object is destroyed from inside a callback that is
// still running on it or on its parent, then deleted by the next passes.
TEST_F(ObjectScript, DestroyingFromInsideOwnOrParentCallbacksIsSafe)
{
    // DestroySelf is added before OnChange on the parent, so the parent is destroyed mid-dispatch,
    // yet its own OnChange still runs. The child's OnChange does not run, because the child went
    // down with the parent's subtree.
    RunScript(L(), R"(
        parent = CreateObject("parent", nil)
        child = CreateObject("child", parent)
        grandchild = CreateObject("grandchild", child)
        function DestroySelf(object, property) Record(object:GetName()) object:Destroy() end
        function DestroyParent(object, property) Record(object:GetName()) object:GetParent():Destroy() end
        parent:AddScriptOnBasePropertyChangedCallback("DestroySelf")
        parent:AddScriptOnBasePropertyChangedCallback("OnChange")
        child:AddScriptOnBasePropertyChangedCallback("OnChange")
        parent:SetXY(5, 5))");
    EXPECT_EQ(Calls(), "parent parent:position");
    Pass();
    Pass();
    // The live count covers every CObject, so zero means the whole subtree was freed after two
    // passes.
    EXPECT_EQ(CObject::GetLiveCount(), 0u);
    // This time the child destroys its parent from inside its own callback, and its remaining
    // OnChange still records "b:angle".
    RunScript(L(), R"(
        a = CreateObject("a", nil)
        b = CreateObject("b", a)
        b:AddScriptOnBasePropertyChangedCallback("DestroyParent")
        b:AddScriptOnBasePropertyChangedCallback("OnChange")
        a:SetAngle(10))");
    EXPECT_EQ(Calls(), "b b:angle");
    Pass();
    Pass();
    EXPECT_EQ(CObject::GetLiveCount(), 0u);
}

TEST_F(ObjectScript, CreateObjectAttachesUnderTheParentsContainer)
{
    // A parent that redirects new children to a container object, here the content child attached
    // directly beneath it.
    struct CScreenLike : CObject {
        CObject* content = nullptr;
        CObject* GetContainerObject() override { return content; }
    };
    auto* screen = ManageNewObject(std::make_unique<CScreenLike>());
    screen->content = CreateObject("content", nullptr);
    screen->content->AttachToDirectly(screen);
    Lua::SetGlobal(L(), "screen", static_cast<CObject*>(screen));
    // The script names the screen as parent, but the new object lands under content, giving the
    // path [EMPTY].content.x.
    RunScript(L(), R"(object = CreateObject("x", screen) result = object:GetFullName())");
    EXPECT_EQ(GlobalText(L(), "result"), "[EMPTY].content.x");
}

TEST_F(ObjectScript, TheMouseWrapperIsACObjectThatMovesThePointer)
{
    // Moving the wrapper by script records exactly one pointer move on the test engine, with the
    // same coordinates.
    CMouseWrapperObject* wrapper = CreateMouseWrapperObject();
    Lua::SetGlobal(L(), "MouseWrapper", wrapper);
    EXPECT_EQ(Run(R"(MouseWrapper:SetXY(100, 200) result = MouseWrapper:GetName())", "result"), "MouseWrapper");
    ASSERT_EQ(engine_.pointerMoves.size(), 1u);
    EXPECT_EQ(engine_.pointerMoves[0].x, 100.0f);
    EXPECT_EQ(engine_.pointerMoves[0].y, 200.0f);
}

TEST_F(ObjectScript, CreatingObjectsWithoutAnObjectManagerGivesNil)
{
    // With no manager, CreateObject returns nil to the script and logs, instead of raising an
    // error.
    engine_.manager.reset();
    EXPECT_EQ(Run(R"(result = tostring(CreateObject()))", "result"), "nil");
    EXPECT_TRUE(log_.Contains("No object manager to take the new object."));
}

} // namespace
} // namespace ZAV
