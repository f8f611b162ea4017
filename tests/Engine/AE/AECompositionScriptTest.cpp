/*
 * Tests the script interface to compositions and layers, with the engine's script classes
 * registered on a fresh script manager's Lua state and the engine root published to scripts as the
 * global "root". Each test hands pictures to the script as globals, runs Lua chunks with
 * RunScript, advances the engine with Frame and reads a result global back as text through
 * GlobalText. The cases cover building, playing and ending a composition, dropped end actions,
 * collection of layers the script owns, the timeline methods, and layers removed, destroyed or
 * stripped of their effectors while a walk or an effector run is under way. Live object counts and
 * the error lines in the captured log check that nothing leaks or complains.
 */
#include "AETestRig.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZAV {
namespace {

using Test::GlobalText;
using Test::RunScript;

// The whole script interface as the engine registers it, over the test's engine.
class AECompositionScript : public Test::AETest {
protected:
    // Registers every script class on the manager's state before any chunk runs, then publishes
    // the engine's root object under the name the scripts attach their compositions to.
    AECompositionScript()
    {
        RegisterScriptClasses(L());
        Lua::SetGlobal(L(), "root", Root());
    }

    // Pictures for the script to hand to its layers, which take them over.
    void GivePictures(std::initializer_list<const char*> names)
    {
        // Each call makes a fresh 8x4 picture per name, so the looped tests call it again on every
        // case to replace the pictures the previous case's layers took.
        for (const char* name : names)
            Lua::SetGlobal(L(), name, Picture(8, 4).release());
    }
    // Destroys the engine's objects here, in the body, so they go while scripts_ and its Lua state
    // still exist; members are destroyed only after the body has run.
    ~AECompositionScript() override { engine_.manager.reset(); }

    // Every helper and test works on this one state, so globals set by one chunk are seen by the
    // next.
    lua_State* L() const { return scripts_->GetState(); }
    // Runs the chunk, then reads back the global the chunk assigned its answer to, as text.
    std::string Run(const std::string& chunk, const char* result)
    {
        RunScript(L(), chunk);
        return GlobalText(L(), result);
    }

    // A default member initializer runs before the constructor body, so L() already has a state
    // when the constructor registers the classes.
    std::unique_ptr<CScriptManager> scripts_ = std::make_unique<CScriptManager>();
};

TEST_F(AECompositionScript, AScriptBuildsPlaysAndEndsAComposition)
{
    GivePictures({"picA", "picC", "picD"});
    // The layer-name list comes back as a vector indexed from 0, read with size() and get(); OnEnd
    // counts its calls and records the time at the end.
    RunScript(L(), R"(
        ended = 0
        function OnEnd(composition) ended = ended + 1 endedAt = composition:GetCurrentTime() end
        comp = CreateAEComposition()
        comp:AddLayer(ScriptCreateAELayer(picA, "a"))
        local b = CreateAEComposition()
        b:SetName("b")
        b:AddLayer(ScriptCreateAELayer(picC, "c"))
        b:AddLayer(ScriptCreateAELayer(picD, "d"))
        comp:AddLayer(b)
        local names = comp:GetAllLayerFullNames()
        joined = ""
        for i = 0, names:size() - 1 do joined = joined .. names:get(i) .. " " end
        comp:SetDuration(3)
        comp:SetSpeed(2)
        comp:AddEndAction("OnEnd")
        comp:AttachTo(root)
        comp:Play()
        playingTime = comp:GetPlayingTime())");
    // Full names keep the order the layers were added and join a nested composition's name to its
    // layers' names with ":".
    EXPECT_EQ(GlobalText(L(), "joined"), "a b:c b:d ");
    // Duration 3 at speed 2 takes 3 / 2 = 1.5 seconds of real time.
    EXPECT_EQ(GlobalText(L(), "playingTime"), "1.5");
    // Five frames of 0.25 s are 1.25 s, which at speed 2 is composition time 2.5, short of the
    // duration 3.
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.25f);
    EXPECT_EQ(GlobalText(L(), "ended"), "0");
    // The sixth frame brings the real time to 1.5 s and the composition time to 3, so OnEnd runs,
    // seeing the end time.
    Frame(0.25f);
    EXPECT_EQ(GlobalText(L(), "ended"), "1");
    EXPECT_EQ(GlobalText(L(), "endedAt"), "3");
    // A further frame past the end does not run the end action again.
    Frame(0.25f);
    EXPECT_EQ(GlobalText(L(), "ended"), "1");
}

TEST_F(AECompositionScript, AScreenGoingAwayDropsTheEndActions)
{
    GivePictures({"picA"});
    RunScript(L(), R"(
        ended = 0
        function OnEnd(composition) ended = ended + 1 end
        comp = CreateAEComposition()
        comp:AddLayer(ScriptCreateAELayer(picA, "a"))
        comp:SetDuration(1)
        comp:AddEndAction("OnEnd")
        comp:AttachTo(root)
        comp:Play())");
    // Resetting the pending state on the root before the first frame drops the composition's end
    // actions.
    Root()->ResetPendingState();
    Frame(0.0f);
    Frame(1.0f);
    EXPECT_EQ(GlobalText(L(), "ended"), "0");
    // Even an explicit InvokeEndActions runs nothing, so the actions were removed rather than only
    // held back.
    EXPECT_EQ(Run("comp:InvokeEndActions() after = ended", "after"), "0");
}

TEST_F(AECompositionScript, LayersAnswerTheirMethodsAndAnUnaddedLayerIsCollected)
{
    GivePictures({"picA"});
    // Counted before the chunk runs, so equality afterwards means every object the chunk made was
    // freed once the script let go of the layer.
    const std::size_t objectsBefore = CObject::GetLiveCount();
    EXPECT_EQ(Run(R"(
        local layer = ScriptCreateAELayer(picA, "loose")
        layer:SetHotSpot(4, 2)
        layer:SetBlendColor(0x80FF0000)
        layer:SetFrameSynchronizationActive(true)
        layer:GetEffector():SetLifeTime(0, 2)
        layer:SetVisible(false)
        result = layer:GetName() .. " " .. layer:GetEffector():GetTotalTime() .. " " .. tostring(layer:GetParentLayer())
        layer = nil
        collectgarbage("collect"))",
                  "result"),
              "loose 2 nil");
    EXPECT_EQ(CObject::GetLiveCount(), objectsBefore);
}

// A layer the script owns (never added to a composition), collected by its child's position
// callback while the layer's own effector moves it: the layer is destroyed at once and freed
// once nothing of it runs any more, as every destroyed object is.
TEST_F(AECompositionScript, ALayerTheScriptOwnsCollectedWhileItsEffectorRunsIsFreedAfterTheRun)
{
    GivePictures({"picA"});
    const std::size_t objectsBefore = CObject::GetLiveCount();
    // AddKey takes property, time and value, giving the layer x 5 at 0 and 15 at 1; setting the
    // effector's time to 0.5 moves the layer and fires the child's callback, which drops the
    // script's only reference and collects.
    RunScript(L(), R"(
        loose = ScriptCreateAELayer(picA, "loose")
        local effector = loose:GetEffector()
        effector:AddKey(0, 0, 5)
        effector:AddKey(0, 1, 15)
        local child = CreateObject("child", loose)
        function LetGo(object)
            loose = nil
            collectgarbage("collect")
        end
        child:AddScriptOnBasePropertyChangedCallback("LetGo")
        effector:SetCurrentTime(0.5)
        childGone = tostring(not pcall(child.GetName, child)))");
    // "false" means the child's GetName still succeeded after SetCurrentTime returned, so the
    // child was not yet freed mid-run.
    EXPECT_EQ(GlobalText(L(), "childGone"), "false");
    // The frames let the engine free what the collection destroyed; only then does the live count
    // return to its starting value.
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(CObject::GetLiveCount(), objectsBefore);
}

TEST_F(AECompositionScript, TheCompositionMethodsReachTheTimeLine)
{
    GivePictures({"picA", "picC"});
    // PlayFrom makes the parent link registered for "c", so c's parent is a; Rewind(true) moves to
    // the end, which is why the time reads 4, the duration; the speed stays at its default 1.
    EXPECT_EQ(Run(R"(
        comp = CreateAEComposition()
        comp:AddLayer(ScriptCreateAELayer(picA, "a"))
        comp:AddLayer(ScriptCreateAELayer(picC, "c"))
        comp:RegisterParentInfo("c", "a")
        comp:SetDuration(4)
        comp:SetCyclic(true)
        comp:SetVisibleOnEnd(false)
        comp:SetDestroysOnEnd(false)
        comp:PlayFrom(1)
        comp:Pause()
        local paused = comp:IsCompositionPaused()
        comp:Resume()
        comp:Rewind(2.5)
        local at = comp:GetCurrentTime()
        comp:Rewind(true)
        result = table.concat({tostring(paused), at, comp:GetCurrentTime(), comp:GetDuration(), comp:GetSpeed(),
            tostring(comp:IsCyclic()), tostring(comp:IsVisibleOnEnd()), tostring(comp:IsDestroysOnEnd()),
            comp:GetLayerByName("c"):GetParentLayer():GetName(), comp:GetLayerByFullName("a"):GetName()}, " ")
        comp:AttachTo(root))",
                  "result"),
              "true 2.5 4 4 1 true false false a a");
}

// A layer (or nested composition) whose own effector moves it, and whose position callback takes
// it out of the composition: the layer must outlive the effector's run, and go afterwards.
TEST_F(AECompositionScript, ALayerRemovedWhileItsOwnEffectorRunsGoesOnceTheRunIsOver)
{
    // An engine-side callback with the same signature as the script one, removing the object from
    // its owner composition only when it is a layer that has one.
    Lua::Function(L(), "RemoveByEngine", [](CObject* object, const std::string&) {
        auto* layer = dynamic_cast<CAELayer*>(object);
        if (layer && layer->GetOwnerComposition())
            layer->GetOwnerComposition()->RemoveLayer(layer);
    });
    // target names the global to move, trigger is the script line that runs its effector, and
    // remaining is the full-name list expected once the target is gone.
    const struct Case {
        const char* name;
        const char* callback;
        const char* target;
        const char* trigger;
        const char* remaining;
    } cases[] = {
        {"script callback, SetCurrentTime", "Moved", "layer", "layer:GetEffector():SetCurrentTime(0.5)",
         "inner:inside "},
        {"script callback, Play on the effector", "Moved", "layer", "layer:GetEffector():Play()", "inner:inside "},
        {"engine callback, SetCurrentTime", "RemoveByEngine", "layer", "layer:GetEffector():SetCurrentTime(0.5)",
         "inner:inside "},
        {"nested composition's Rewind", "Moved", "inner", "inner:Rewind(0.5)", "moving "},
        {"nested composition's effector", "Moved", "inner", "inner:GetEffector():SetCurrentTime(0.5)", "moving "},
        {"the composition's Play", "Moved", "layer", "comp:Play()", "inner:inside "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GivePictures({"picA", "picB"});
        // The chunk is rebuilt per case: the chosen target gets the case's callback, the trigger
        // moves it so the callback removes it, and foundAfterwards checks right after the trigger
        // that the composition no longer finds it by name.
        RunScript(L(), std::string(R"(
            function Moved(object) comp:RemoveLayer(object) end
            comp = CreateAEComposition()
            layer = ScriptCreateAELayer(picA, "moving")
            inner = CreateAEComposition()
            inner:SetName("inner")
            inner:AddLayer(ScriptCreateAELayer(picB, "inside"))
            for _, moving in ipairs({layer, inner}) do
                local effector = moving:GetEffector()
                effector:AddKey(0, 0, 5)
                effector:AddKey(0, 1, 15)
            end
            comp:AddLayer(layer)
            comp:AddLayer(inner)
            comp:AttachTo(root)
            target = )") + c.target +
                           "\nlocal targetName = target:GetName()\n" +
                           "target:AddScriptOnBasePropertyChangedCallback(\"" + c.callback + "\")\n" + c.trigger +
                           "\nfoundAfterwards = tostring(comp:GetLayerByName(targetName))\n"
                           "comp:Play()");
        EXPECT_EQ(GlobalText(L(), "foundAfterwards"), "nil");
        // Two frames let the run end and the removed layer be deleted.
        Frame(0.1f);
        Frame(0.1f);
        // pcall fails once the target is deleted, and the remaining names show that only the
        // target left; the composition is then destroyed so the next case starts over.
        EXPECT_EQ(Run(R"(
            local alive = pcall(function() return target:GetName() end)
            local names = comp:GetAllLayerFullNames()
            local joined = ""
            for i = 0, names:size() - 1 do joined = joined .. names:get(i) .. " " end
            result = tostring(alive) .. " " .. joined
            comp:Destroy())",
                      "result"),
                  std::string("false ") + c.remaining);
        // A zero-length frame lets the destroyed composition go before the next case reuses the
        // globals.
        Frame(0.0f);
    }
}

// A one-second composition of pictures picA and picB: the layer "moving" (its x from 5 to 15 over
// the second) and the nested composition "inner" holding the layer "inside".
constexpr const char* kMovingAndNestedLayers = R"(
            comp = CreateAEComposition()
            layer = ScriptCreateAELayer(picA, "moving")
            layer:GetEffector():AddKey(0, 0, 5)
            layer:GetEffector():AddKey(0, 1, 15)
            inner = CreateAEComposition()
            inner:SetName("inner")
            inner:AddLayer(ScriptCreateAELayer(picB, "inside"))
            comp:AddLayer(layer)
            comp:AddLayer(inner)
            comp:SetDuration(1)
)";

// However a layer leaves its composition (removed, or destroyed on its own, inside a walk over
// the layers or outside one), it is the composition's no longer from that call on: neither
// named, found, counted nor played; it is deleted when a later walk ends.
TEST_F(AECompositionScript, ARemovedOrDestroyedLayerIsNoLongerTheCompositions)
{
    const struct Case {
        const char* name;
        const char* target;
        const char* leave;
        const char* remaining;
    } cases[] = {
        {"removed", "layer", "comp:RemoveLayer(target)", "inner:inside "},
        {"destroyed", "layer", "target:Destroy()", "inner:inside "},
        {"nested composition destroyed", "inner", "target:Destroy()", "moving "},
        {"destroyed by its own callback while the composition plays", "layer",
         "function Moved(object) object:Destroy() end target:AddScriptOnBasePropertyChangedCallback('Moved') "
         "comp:Play()",
         "inner:inside "},
        {"destroyed as it is played", "layer", "comp:Play() target:Destroy() comp:Play()", "inner:inside "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GivePictures({"picA", "picB"});
        // Builds the shared layers, attaches them, makes the target leave in the case's way, and
        // reads the names and the lookup at once, before any frame runs.
        EXPECT_EQ(Run(std::string(kMovingAndNestedLayers) + R"(
            comp:AttachTo(root)
            target = )" + c.target +
                          "\nlocal targetName = target:GetName()\n" + c.leave + R"(
            local names = comp:GetAllLayerFullNames()
            local joined = ""
            for i = 0, names:size() - 1 do joined = joined .. names:get(i) .. " " end
            result = joined .. tostring(comp:GetLayerByName(targetName)))",
                      "result"),
                  std::string(c.remaining) + "nil");
        const CAEComposition* composition = Lua::Global(L(), "comp").As<CAEComposition*>();
        // The count already excludes the leaving layer, with no frame in between.
        EXPECT_EQ(composition->GetLayerCount(), 1u);
        // Playing again must not play the layer that left.
        RunScript(L(), "comp:Play()");
        Frame(0.1f);
        Frame(0.1f);
        // After two frames the target has been deleted, so calling it fails.
        EXPECT_EQ(Run("result = tostring(pcall(function() return target:GetName() end)) comp:Destroy()", "result"),
                  "false");
        Frame(0.0f);
        // The log is checked per case, so an error from any leaving path fails its own case.
        EXPECT_EQ(ZAV::Test::ErrorLineCount(log_.Text()), 0u) << log_.Text();
    }
}

// A layer whose effector a script destroyed stays in its composition and plays without one,
// where the effector left it, through every way of playing, with no error line.
TEST_F(AECompositionScript, ALayerWhoseEffectorsWereDestroyedPlaysWithoutOne)
{
    // The moving layer's x is 5 + 10 × t: when its own effector goes at composition time 0.5 it
    // stays at 10, while destroying the nested or outer composition's effectors leaves it to reach
    // 15 at the end of its keys.
    const struct Case {
        const char* target;
        const char* x; // the moving layer's x after the plays
    } cases[] = {
        {"layer", "10"},
        {"inner", "15"},
        {"comp", "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        GivePictures({"picA", "picB"});
        // SetDestroysOnEnd(false) keeps the composition after its end, so layer:GetX() can still
        // be read after the frames; the plays after DestroyEffectors cover Play, PlayFrom, Rewind
        // to the end and to a time.
        EXPECT_EQ(Run(std::string(kMovingAndNestedLayers) + R"(
            comp:SetDestroysOnEnd(false)
            comp:AttachTo(root)
            comp:Play()
            comp:Rewind(0.5)
            )" + c.target +
                          R"(:DestroyEffectors()
            comp:Play()
            comp:PlayFrom(0.5)
            comp:Rewind(true)
            comp:Rewind(0.25)
            comp:Play()
            local names = comp:GetAllLayerFullNames()
            result = ""
            for i = 0, names:size() - 1 do result = result .. names:get(i) .. " " end)",
                      "result"),
                  "moving inner:inside ");
        // Twelve frames of 0.1 s are 1.2 s, past the one-second duration, so the run has ended.
        for (int frame = 0; frame < 12; ++frame)
            Frame(0.1f);
        EXPECT_EQ(Run("result = tostring(layer:GetX()) comp:Destroy()", "result"), c.x);
        Frame(0.0f);
        EXPECT_EQ(ZAV::Test::ErrorLineCount(log_.Text()), 0u) << log_.Text();
    }
}

} // namespace
} // namespace ZAV
