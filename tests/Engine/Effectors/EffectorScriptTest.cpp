/*
 * Drives objects and their effectors only through the registered Lua interface, then advances time
 * through the test engine's manager. Each test reads results back as global strings the scripts
 * build. It covers key playback, destruction by name or by handle, the path and harmonic
 * generators, an object destroyed from its own property callback, and a layer effector's own
 * methods.
 */
#include "Engine/AE/AELayer.h"
#include "Engine/Effectors/AEEffector.h"
#include "Engine/Object/Object.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "support/LogCapture.h"
#include "support/ScriptTesting.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <vector>

namespace ZAV {
namespace {

using Test::CLogCapture;
using Test::CTestEngine;
using Test::GlobalText;
using Test::RunScript;
using testing::HasSubstr;

// The whole script interface as the engine registers it, over the test's engine.
class EffectorScript : public testing::Test {
protected:
    // Every class is registered into the script manager's state before any test body runs.
    EffectorScript() { RegisterScriptClasses(L()); }
    lua_State* L() const { return scripts_.GetState(); }
    // Returns the text of the global named by result after the chunk has run, so a chunk must
    // assign that global.
    std::string Run(const std::string& chunk, const char* result)
    {
        RunScript(L(), chunk);
        return GlobalText(L(), result);
    }
    // Effectors advance only here, by dt seconds scaled by each effector's speed.
    void Pass(float dt) { engine_.manager->Update(dt); }

    // Declared first, so it is built before the others and destroyed after them, and still
    // captures anything they log while tearing down.
    CLogCapture log_;
    // Objects go before the scripts whose values they hold.
    CScriptManager scripts_;
    CTestEngine engine_;
};

TEST_F(EffectorScript, AScriptAnimatesAnObjectUntilItsEffectorRemovesItself)
{
    RunScript(L(), R"(
        box = CreateObject("box", nil)
        local move = box:CreateEffector()
        move:SetName("move")
        move:AddKey(0, 0, 0) move:AddKey(0, 1, 10)
        move:AddKey(3, 0, 1) move:AddKey(3, 1, 0)
        move:SetSpeed(2)
        move:Play()
        found = box:GetEffector("move")
        info = table.concat({tostring(found == move), found:GetName(), found:GetTotalTime(), found:GetSpeed(),
                             tostring(found:IsDestroysOnEnd()), tostring(box:IsEffectorExists("move"))}, " "))");
    // GetEffector hands back the same script object; total time is the last key time, 1, and
    // destroys-on-end starts true.
    EXPECT_EQ(GlobalText(L(), "info"), "true move 1 2 true true");
    Pass(0.25f);
    // Speed 2 turns 0.25 s into effector time 0.5, halfway between the keys: X 0 to 10 gives 5,
    // opacity 1 to 0 gives 0.5.
    EXPECT_EQ(Run("now = box:GetX() .. ' ' .. box:GetOpacity()", "now"), "5 0.5");
    Pass(0.25f);
    Pass(0.25f);
    // After 0.75 s the effector time has passed its total of 1, so it removed itself while X kept
    // its last key, 10.
    EXPECT_EQ(Run("now = box:GetX() .. ' ' .. tostring(box:IsEffectorExists('move'))", "now"), "10 false");
    // The script handle outlives the effector; calling through it raises an error instead of
    // touching freed memory.
    RunScript(L(), "local ok, message = pcall(found.GetName, found) result = tostring(ok) .. ' ' .. message");
    EXPECT_THAT(GlobalText(L(), "result"), HasSubstr("CEffector has been destroyed"));
}

TEST_F(EffectorScript, ObjectsDestroyAndEraseTheirEffectorsFromAScript)
{
    RunScript(L(), R"(
        box = CreateObject("box", nil)
        local a = box:CreateEffector() a:SetName("a") a:AddKey(0, 0, 1) a:AddKey(0, 1, 2)
        local b = box:CreateEffector() b:SetName("b")
        local c = box:CreateEffector() c:SetName("c") c:AddKey(0, 0, 1)
        box:EraseEffectorsPropertyKeys(0)
        a:Play()
        box:DestroyEffector("b")
        box:DestroyEffector(c)
        box:DestroyEffector("none")
        left = tostring(box:IsEffectorExists("a")) .. " " .. tostring(box:IsEffectorExists("b")) .. " " ..
               tostring(box:IsEffectorExists("c")) .. " " .. box:GetX()
        box:DestroyEffectors()
        none = tostring(box:IsEffectorExists("a")))");
    // a keeps existing but lost its property-0 keys to EraseEffectorsPropertyKeys, so playing it
    // leaves X at 0; the unknown name "none" is ignored.
    EXPECT_EQ(GlobalText(L(), "left"), "true false false 0");
    EXPECT_EQ(GlobalText(L(), "none"), "false");
}

TEST_F(EffectorScript, ThePathGeneratorWritesItsPointsBackIntoATableOrAList)
{
    RunScript(L(), R"(
        box = CreateObject("box", nil)
        local path = box:CreateEffector()
        points = {Vector(0, 0), Vector(30, 60)}
        path:AddInterpolatedPositionKeysEx(points, 3, 1, 0)
        tableText = #points .. " " .. points[2].x .. "," .. points[2].y .. " " .. points[3].x
        list = vector_vector()
        list:push_back(Vector(0, 0)) list:push_back(Vector(5, 5)) list:push_back(Vector(10, 0))
        path:AddInterpolatedPositionKeysEx(list, 3, 1, 0)
        listText = list:size() .. " " .. list:get(2).x
        ok, message = pcall(path.AddInterpolatedPositionKeysEx, path, {Vector(1, 1)}, 3, 1, 0))");
    // The table is rewritten in place with the generated points: from (0,0) and (30,60) it holds 4
    // points spaced by (10,20).
    EXPECT_EQ(GlobalText(L(), "tableText"), "4 10,20 20");
    EXPECT_EQ(GlobalText(L(), "listText"), "4 5");
    // One point is refused with a logged message, not a script error, so pcall still reports true.
    EXPECT_EQ(GlobalText(L(), "ok"), "true");
    EXPECT_TRUE(log_.Contains("You should pass 2 or more track points to this function."));
}

TEST_F(EffectorScript, GeneratorsAndModesFromAScript)
{
    RunScript(L(), R"(
        box = CreateObject("box", nil)
        local pulse = box:CreateEffector()
        pulse:AddHarmoniouslyChangingLoopPropertyKeys(3, 0, 1, 2, 4)
        pulse:SetSmoothMode(3, false)
        smooth = tostring(pulse:IsSmoothMode(3)) .. " " .. tostring(pulse:IsSmoothMode(0))
        pulse:Play()
        local curve = box:CreateEffector()
        curve:AddInterpolatedPositionKeys(Vector(0, 0), Vector(0, 10), Vector(10, 10), Vector(10, 0), 2, 4, 0)
        curve:SetMode(2) curve:SetPositionsMode(1) curve:SetDestroysOnEnd(false)
        curve:SetCurrentTime(2)
        at2 = box:GetX() .. "," .. box:GetY() .. " " .. curve:GetCurrentTime())");
    // Smoothing is per property: turning it off for property 3 leaves property 0 smoothed.
    EXPECT_EQ(GlobalText(L(), "smooth"), "false true");
    // SetCurrentTime places the object at once, without a pass.
    EXPECT_EQ(GlobalText(L(), "at2"), "5,7.5 2");
    // Without smoothing the swing steps: 0 until 0.5 s, 0.5, 1 at 1 s, 0.5 at 1.5 s, then again.
    for (int i = 0; i < 6; ++i)
        Pass(0.25f);
    // Six passes make 1.5 s.
    EXPECT_EQ(Run("now = string.format('%.4f', box:GetOpacity())", "now"), "0.5000");
    Pass(0.25f);
    // At 1.75 s the swing has started over at 0.
    EXPECT_EQ(Run("now = string.format('%.4f', box:GetOpacity())", "now"), "0.0000");
}

// Run under AddressSanitizer in CI: the object is destroyed by its own property callback
// while its effector writes into it, and deleted by the next pass.
TEST_F(EffectorScript, ACallbackThatDestroysTheObjectDuringItsEffectorsUpdateIsSafe)
{
    RunScript(L(), R"(
        box = CreateObject("box", nil)
        local move = box:CreateEffector()
        move:AddKey(0, 0, 0) move:AddKey(0, 1, 10) move:AddKey(2, 0, 0) move:AddKey(2, 1, 90)
        move:Play()
        local spin = box:CreateEffector()
        spin:AddKey(1, 0, 0) spin:AddKey(1, 1, 10)
        spin:Play()
        calls = 0
        function Destroy(object, property) calls = calls + 1 object:Destroy() end
        box:AddScriptOnBasePropertyChangedCallback("Destroy"))");
    Pass(0.5f);
    // One callback ran and angle and Y stayed 0, so once the object destroyed itself, nothing more
    // in that pass was written into it.
    EXPECT_EQ(Run("now = calls .. ' ' .. box:GetAngle() .. ' ' .. box:GetY()", "now"), "1 0 0");
    Pass(0.5f);
    // The second pass deletes the object, leaving no live objects.
    EXPECT_EQ(CObject::GetLiveCount(), 0u);
}

TEST_F(EffectorScript, TheLayerEffectorAnswersItsOwnAndTheBaseMethods)
{
    CAELayer layer(nullptr, nullptr);
    layer.Init();
    CAEEffector* effector = layer.GetEffector();
    Lua::SetGlobal(L(), "layerEffector", effector);
    RunScript(L(), R"(
        layerEffector:SetLifeTime(3, 1)
        layerEffector:SetVisibleSegment(1.5, 2.5)
        layerEffector:AddKey(0, 0, 4)
        total = layerEffector:GetTotalTime())");
    // The only key sits at time 0, so the total of 3 comes from SetLifeTime.
    EXPECT_EQ(GlobalText(L(), "total"), "3");
    EXPECT_EQ(effector->GetVisibleSegmentStart(), 1.5f);
    // AddKey's first argument is the property, here 0, which the count shows is PROPERTY_X.
    EXPECT_EQ(effector->GetKeysCount(PROPERTY_X), 1u);
}

} // namespace
} // namespace ZAV
