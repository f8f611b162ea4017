#include "SceneTestRig.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Console/Console.h"
#include "Engine/Screens/HoTask.h"
#include "Engine/Screens/Panel.h"
#include "Engine/Screens/SceneScreen.h"
#include "Engine/Widgets/GameObject.h"
#include "Engine/Widgets/TextObject.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"
#include "support/TestConsoleHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace ZAV::Test {
namespace {

using testing::ElementsAre;
using Events = std::vector<std::string>;

// Hidden objects 100 x 100 whose left halves are opaque: "key" around (200, 200), "candle1"
// around (400, 200), "candle2" around (600, 200) and "ring" around (800, 200). The tasks KEYS
// (key) and CANDLES (candle1, candle2) are active; RING (ring) waits in reserve until both are
// done.
class SceneScreenTest : public testing::Test {
protected:
    SceneScreenTest()
    {
        for (const char* name : {"key", "candle", "ring"})
            rig_.WriteHalfPicture(std::string(name) + ".png", 100, 100, 0xFFC08040u);
        rig_.Run(R"(
            RoomObjects = {
                {name = "key", picture = "key.png", x = 200, y = 200},
                {name = "candle1", picture = "candle.png", x = 400, y = 200},
                {name = "candle2", picture = "candle.png", x = 600, y = 200},
                {name = "ring", picture = "ring.png", x = 800, y = 200},
            }
            RoomTasks = {
                {name = "KEYS", objects = {"key"}},
                {name = "CANDLES", objects = {"candle1", "candle2"}},
                {name = "RING", objects = {"ring"}, reserved = true},
            })");
    }

    // The opaque and the transparent half of an object placed at x.
    static float Opaque(float x) { return x - 30.0f; }
    static float Transparent(float x) { return x + 30.0f; }

    std::string TaskText(CSceneScreen& scene, const std::string& task)
    {
        const auto& map = scene.GetPanel()->GetHoTaskRepresentations();
        const auto found = map.find(task);
        return found != map.end() && found->second.text.Get() ? found->second.text.Get()->GetText() : "";
    }

    CSceneRig rig_;
};

TEST_F(SceneScreenTest, LoadingReadiesInventoryAndPanelBeforeTheSceneAndFillsThePanelBeforeOnLoaded)
{
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    EXPECT_THAT(rig_.TakeEvents({"init:", "loaded:"}),
                ElementsAre("init:inventory", "init:panel", "init:Room", "loaded:Room"));
    EXPECT_THAT(rig_.currentScreens, ElementsAre("Room"));
    ASSERT_NE(scene->GetPanel(), nullptr);
    ASSERT_NE(scene->GetInventory(), nullptr);
    EXPECT_EQ(scene->GetPanel()->GetParent(), scene);
    EXPECT_EQ(scene->GetInventory()->GetParent(), scene);
    EXPECT_EQ(scene->GetActiveHoTasksNumber(), 2u);
    EXPECT_EQ(scene->GetReservedHoTasks().size(), 1u);
    EXPECT_TRUE(scene->IsHoTaskObject("candle2"));
    EXPECT_FALSE(scene->IsHoTaskObject("ring"));
    EXPECT_EQ(TaskText(*scene, "KEYS"), "Keys");
    EXPECT_EQ(TaskText(*scene, "CANDLES"), "Candles 0/2");
    EXPECT_EQ(ErrorLineCount(rig_.log.Text()), 0u);
}

TEST_F(SceneScreenTest, ClicksRunTheFoundObjectFlowThroughTheFindAnimationToAllFound)
{
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    rig_.TakeEvents();
    const Events flow = {"down:",      "leave:",  "found:",    "play:",      "last:",
                         "mouseDown:", "strike:", "finished:", "activated:", "all"};

    // A transparent pixel of the key is no hit.
    rig_.Click(Transparent(200), 200);
    EXPECT_THAT(rig_.TakeEvents(flow), ElementsAre("mouseDown:nil"));
    EXPECT_TRUE(scene->GetHoTaskByObjectName("key")->HasHoTaskObject("key"));

    // An opaque one finds it; the task is struck out half a second before its animation (1 s)
    // ends, counted from the frame after the find.
    rig_.Click(Opaque(200), 200);
    EXPECT_THAT(rig_.TakeEvents(flow),
                ElementsAre("down:key", "leave:key", "found:key", "play:key", "mouseDown:key"));
    rig_.Frames(0.3f);
    EXPECT_THAT(rig_.TakeEvents(flow), ElementsAre());
    rig_.Frames(0.5f);
    EXPECT_THAT(rig_.TakeEvents(flow), ElementsAre("strike:KEYS:false", "finished:key"));

    // The candles count up as their animations end.
    rig_.Click(Opaque(400), 200);
    rig_.Frames(1.0f);
    EXPECT_EQ(TaskText(*scene, "CANDLES"), "Candles 1/2");
    rig_.TakeEvents();

    // The last active object: the reserved ring task becomes active when its animation has
    // ended, so everything is not found yet. The pointer going off the found candle says nothing
    // more: its leave came with the find.
    rig_.Click(Opaque(600), 200);
    EXPECT_THAT(rig_.TakeEvents(flow), ElementsAre("down:candle2", "leave:candle2", "found:candle2",
                                                   "play:candle2", "last:candle2", "mouseDown:candle2"));
    rig_.Frames(1.0f);
    EXPECT_THAT(rig_.TakeEvents(flow), ElementsAre("strike:CANDLES:false", "finished:candle2", "activated:RING"));
    EXPECT_EQ(TaskText(*scene, "CANDLES"), "Candles 2/2");
    EXPECT_TRUE(scene->IsHoTaskObject("ring"));
    EXPECT_TRUE(scene->GetReservedHoTasks().empty());
    EXPECT_EQ(scene->GetActiveHoTasksNumber(), 3u);
    EXPECT_EQ(scene->GetCurrentlyActiveHoTaskNumber(), 1u);

    // The ring task has no place on the panel, filled before it was active: reported.
    rig_.Click(Opaque(800), 200);
    rig_.Frames(1.0f);
    EXPECT_THAT(rig_.TakeEvents(flow), ElementsAre("down:ring", "leave:ring", "found:ring", "play:ring",
                                                   "last:ring", "mouseDown:ring", "finished:ring", "all"));
    EXPECT_TRUE(rig_.log.Contains("RING - ho task doesn't find in container."));
    EXPECT_TRUE(scene->IsAllHoTaskObjectsFound());

    // Found objects stay hidden objects, but finding them again does nothing.
    rig_.Click(Opaque(200), 200);
    rig_.Frames(1.0f);
    EXPECT_THAT(rig_.TakeEvents(flow), ElementsAre("down:key", "mouseDown:key"));
}

// The scene tells its script of the pointer leaving a found object before the find, and only
// once, whatever the find animation does with the object; an object found away from the
// pointer (a hint) was never entered and is not left.
TEST_F(SceneScreenTest, AFindLeavesTheObjectUnderThePointerOnceWhateverTheFindAnimationDoes)
{
    struct Case {
        const char* label;
        const char* findAnimation; // the body of PlayHoTaskFindAnimation(object) before its answer
        // What the room hears from the find on: the pointer rests on the key, goes off it, comes
        // back and goes off again.
        Events heard;
    };
    const Case cases[] = {
        {"KeepsItUnderThePointer", "", {"leave:key", "found:key", "enter:key", "leave:key"}},
        {"IgnoresItsHitTest", "object:SetIgnoreHitTest(true)", {"leave:key", "found:key"}},
        {"HidesIt", "object:SetVisible(false)", {"leave:key", "found:key"}},
        {"DeletesIt", "CurrentRoom:DeleteObject(object:GetName())", {"leave:key", "found:key"}},
        {"DestroysIt", "object:Destroy()", {"leave:key", "found:key"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CSceneRig rig;
        rig.WriteHalfPicture("key.png", 100, 100, 0xFFC08040u);
        rig.Run(std::string(R"(
            RoomObjects = {{name = "key", picture = "key.png", x = 200, y = 200}}
            RoomTasks = {{name = "KEYS", objects = {"key"}}, {name = "MORE", objects = {"nothing"}}}
            function PlayHoTaskFindAnimation(object) )") +
                c.findAnimation + " return 1.0 end");
        ASSERT_NE(rig.LoadRoom(), nullptr);
        rig.Run(R"(function Room:OnObjectMouseEnter(object) Record("enter:" .. object:GetName()) end)");
        rig.MoveMouse(Opaque(200), 200);
        rig.Frame();
        EXPECT_THAT(rig.TakeEvents({"enter:"}), ElementsAre("enter:key"));
        rig.Click(Opaque(200), 200);
        rig.Frames(2.0f);
        rig.MoveMouse(600, 200);
        rig.Frames(0.3f);
        rig.MoveMouse(Opaque(200), 200);
        rig.Frames(0.3f);
        rig.MoveMouse(600, 200);
        rig.Frames(0.3f);
        EXPECT_EQ(rig.TakeEvents({"enter:", "leave:", "found:"}), c.heard);
    }
}

TEST_F(SceneScreenTest, AHintFindsAnObjectAwayFromThePointerWithoutALeave)
{
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    rig_.Run(R"(function Room:OnObjectMouseEnter(object) Record("enter:" .. object:GetName()) end)");
    rig_.MoveMouse(Opaque(400), 200);
    rig_.Frames(0.3f);
    rig_.TakeEvents();
    scene->FindRandomHoTaskObject();
    rig_.Frames(0.3f);
    EXPECT_THAT(rig_.TakeEvents({"enter:", "leave:", "found:"}), ElementsAre("found:key"));
}

TEST_F(SceneScreenTest, ASecondClickWhileTheFindAnimationPlaysDoesNothing)
{
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    rig_.Click(Opaque(200), 200);
    rig_.Click(Opaque(200), 200);
    rig_.Frames(1.0f);
    EXPECT_THAT(rig_.TakeEvents({"found:", "play:", "finished:", "strike:"}),
                ElementsAre("found:key", "play:key", "strike:KEYS:false", "finished:key"));
    EXPECT_EQ(ErrorLineCount(rig_.log.Text()), 0u);
}

TEST_F(SceneScreenTest, AFoundObjectDeletedAtOnceIsLookedUpByNameWhenItsAnimationEnds)
{
    rig_.Run("DeleteFoundObjects = true FindAnimationLength = 0.3");
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    rig_.Click(Opaque(200), 200);
    EXPECT_FALSE(scene->HasObject("key"));
    // The delay of a 0.3 s animation is 0: the next update of the scene's timer runs it.
    rig_.Frames(0.2f);
    EXPECT_THAT(rig_.TakeEvents({"found:", "strike:", "finished:"}),
                ElementsAre("found:key", "strike:KEYS:false", "finished:nil"));
}

TEST_F(SceneScreenTest, FindAnimationDelayIsTheLengthLessHalfASecondNeverNegative)
{
    struct SCase {
        float length;
        float delay;
    };
    for (const SCase& c : {SCase{0.3f, 0.0f}, SCase{0.5f, 0.0f}, SCase{2.0f, 1.5f}, SCase{-1.0f, 0.0f}})
        EXPECT_FLOAT_EQ(FindAnimationDelay(c.length), c.delay) << c.length;
    EXPECT_FLOAT_EQ(FindAnimationDelay(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST_F(SceneScreenTest, CarryingAnItemAppliesItInsteadOfPressing)
{
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    rig_.Run("CurrentItem = 'lamp'");
    rig_.TakeEvents();
    rig_.Click(Opaque(200), 200);
    EXPECT_THAT(rig_.TakeEvents({"apply:", "down:", "mouseDown:", "found:"}), ElementsAre("apply:lamp:key"));
    rig_.Click(Transparent(200), 200);
    EXPECT_THAT(rig_.TakeEvents({"apply:", "down:", "mouseDown:", "found:"}), ElementsAre());
}

TEST_F(SceneScreenTest, TasksBeyondTheDefaultNumberWaitInReserveUnlessAllTasksAreShown)
{
    rig_.Run("DefaultHoTasksNumber = 1");
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetActiveHoTasksNumber(), 1u);
    EXPECT_EQ(scene->GetReservedHoTasks().size(), 2u);
    EXPECT_FALSE(scene->IsHoTaskObject("candle1"));
    EXPECT_TRUE(scene->HasHoTask("KEYS"));
    EXPECT_FALSE(scene->HasHoTask("CANDLES"));

    rig_.host.cheats_ = true;
    rig_.gameManager->AddPlayer(CGameManager::kAllTasksCheatProfileName);
    rig_.gameManager->SetCurrPlayer(CGameManager::kAllTasksCheatProfileName);
    ASSERT_TRUE(rig_.gameManager->IsHoAllTasksMode());
    CHoTask* extra = CreateHoTask("EXTRA", {});
    extra->AddHoTaskObject("key");
    scene->AddHoTask(extra);
    EXPECT_EQ(scene->GetActiveHoTasksNumber(), 2u);
    // The name now belongs to the later task.
    EXPECT_TRUE(rig_.log.Contains("key - object already added to hoTask - KEYS"));
    EXPECT_EQ(scene->GetHoTaskByObjectName("key"), extra);
    scene->AddHoTask(extra);
    EXPECT_TRUE(rig_.log.Contains("EXTRA - hoTask already added to active hoTasks."));
    EXPECT_EQ(scene->GetActiveHoTasksNumber(), 2u);
}

TEST_F(SceneScreenTest, ProgressRoundTripsThroughTheProfileFile)
{
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    // As the screen stack does when a destroyed screen leaves it.
    scene->SetOnDestroyCallback([](CScreenObject* screen) { screen->SaveProgress(); });
    rig_.Click(Opaque(200), 200);
    rig_.Click(Opaque(400), 200);
    rig_.Frames(1.0f);
    scene->DestroySelf();
    rig_.Frame();

    // A new run of the game reads the profile back; the room leaves out what was found.
    rig_.RestartGameManager();
    rig_.TakeEvents();
    CSceneScreen* again = rig_.LoadRoom();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, scene);
    EXPECT_FALSE(again->HasObject("key"));
    EXPECT_FALSE(again->HasObject("candle1"));
    EXPECT_TRUE(again->HasObject("candle2"));
    EXPECT_EQ(again->GetHoTaskByObjectName("candle2")->GetHoTaskObjectsNumber(), 1u);
    EXPECT_THAT(rig_.TakeEvents({"strike:"}), ElementsAre("strike:KEYS:true"));
    EXPECT_EQ(TaskText(*again, "CANDLES"), "Candles 1/2");
}

TEST_F(SceneScreenTest, ALongLoadIsReportedInTheLogAndTheConsoleItCreates)
{
    CTestConsoleHost console;
    rig_.LoadRoom();
    EXPECT_FALSE(rig_.log.Contains("Time loading: "));
    EXPECT_EQ(CConsole::FindInstance(), nullptr);

    rig_.Run("SlowLoad = 2500");
    rig_.LoadRoom();
    EXPECT_TRUE(rig_.log.Contains("Debug:   Time loading: Room. 2.5"));
    ASSERT_NE(CConsole::FindInstance(), nullptr);
    EXPECT_THAT(CConsole::FindInstance()->GetOutputLines(), testing::Contains("Time loading: Room. 2.5"));
    EXPECT_THAT(rig_.TakeEvents({"consoleCommands"}), ElementsAre("consoleCommands"));
}

TEST_F(SceneScreenTest, DestroyingTheSceneDeletesItsTasksOnce)
{
    const std::size_t tasksBefore = CHoTask::GetLiveCount();
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(CHoTask::GetLiveCount(), tasksBefore + 3);
    scene->DestroySelf();
    EXPECT_TRUE(scene->IsDestroyed());
    // Taken in by the object manager, then deleted.
    rig_.Frame();
    rig_.Frame();
    rig_.Run("collectgarbage('collect')");
    EXPECT_EQ(CHoTask::GetLiveCount(), tasksBefore);
}

// The last words of a scene, its panel or its inventory come while the whole scene exists,
// whatever part of it they reach; afterwards every handle of the three reads destroyed.
TEST_F(SceneScreenTest, OnDestroyReachesTheWholeSceneAndNothingReachesItAfterwards)
{
    struct SCase {
        const char* screen;
        const char* lastWords;
        const char* answer;
    };
    const SCase cases[] = {
        {"room", "room:AddHoTask(CreateHoTaskObject('LONG')) answer = room:GetActiveHoTasksNumber()", "3"},
        {"room", "answer = room:IsHoTaskObject('candle2') and room:GetObject('key'):GetName()", "key"},
        {"room", "answer = room:GetPanel():GetName() .. ':' .. room:GetInventory():GetScreenClassName()",
         "LPanel:LInventory"},
        {"panel", "panel:SetHoTaskListVisible(true) answer = panel:GetHoTaskRepresentationPos('CANDLES').x",
         "300"},
        {"inventory", "answer = inventory:GetScreenClassName() .. ':' .. inventory:GetRootObject():GetName()",
         "LInventory:LInventory_Root"},
    };
    const std::size_t tasksBefore = CHoTask::GetLiveCount();
    for (const SCase& c : cases) {
        ASSERT_NE(rig_.LoadRoom(), nullptr);
        rig_.Run(std::string(R"(
            room = CurrentRoom
            panel = room:GetPanel()
            inventory = room:GetInventory()
            answer = nil
            )") + c.screen +
                 ":GetScriptedObject().OnDestroy = function() " + c.lastWords + " end room:DestroySelf()");
        rig_.Frame();
        rig_.Frame();
        rig_.Run(R"lua(
            function Gone(handle)
                return string.find(tostring(handle), "(destroyed)", 1, true) ~= nil
                    and not pcall(handle.GetName, handle)
            end
            gone = Gone(room) and Gone(panel) and Gone(inventory)
            room, panel, inventory = nil, nil, nil
            collectgarbage('collect'))lua");
        EXPECT_EQ(GlobalText(rig_.L(), "answer"), c.answer) << c.lastWords;
        EXPECT_EQ(GlobalText(rig_.L(), "gone"), "true") << c.lastWords;
        EXPECT_EQ(CHoTask::GetLiveCount(), tasksBefore) << c.lastWords;
    }
    EXPECT_EQ(ErrorLineCount(rig_.log.Text()), 0u);
}

// The scene's last words come first, then its parts' (the panel, attached last, before the
// inventory), whatever order the screens are drawn in.
TEST_F(SceneScreenTest, TheScenesOnDestroyComesBeforeThoseOfItsPanelAndInventory)
{
    for (const char* panelZ : {"-10", "0", "10"}) {
        ASSERT_NE(rig_.LoadRoom(), nullptr);
        rig_.Run(std::string(R"(
            room = CurrentRoom
            order = ""
            for _, part in ipairs({room, room:GetPanel(), room:GetInventory()}) do
                local name = part:GetScreenClassName()
                part:GetScriptedObject().OnDestroy = function() order = order .. name .. " " end
            end
            room:GetPanel():SetZ()") +
                 panelZ + ") room:DestroySelf() room = nil");
        rig_.Frame();
        rig_.Frame();
        EXPECT_EQ(GlobalText(rig_.L(), "order"), "Room LPanel LInventory ") << panelZ;
    }
    EXPECT_EQ(ErrorLineCount(rig_.log.Text()), 0u) << rig_.log.Text();
}

TEST_F(SceneScreenTest, ShowingActiveObjectsHighlightsHiddenObjectsOnce)
{
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    CGameObject* key = scene->GetObject("key");
    ASSERT_NE(key, nullptr);
    const uint32_t colour = key->GetAnimation()->GetColor(0);
    scene->ShowActiveObjects(true);
    scene->ShowActiveObjects(true);
    EXPECT_TRUE(key->IsAreaHighlighted());
    EXPECT_EQ(key->GetAnimation()->GetColor(0), 0xFF008888u);
    EXPECT_FALSE(scene->GetObject("ring")->IsAreaHighlighted());
    scene->ShowActiveObjects(false);
    EXPECT_EQ(key->GetAnimation()->GetColor(0), colour);
}

TEST_F(SceneScreenTest, AHintRevealsAndClicksTheNextObjectOfTheFirstUnfinishedTask)
{
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    rig_.Click(Opaque(200), 200);
    rig_.Frames(1.0f);
    CGameObject* candle = scene->GetObject("candle1");
    candle->SetVisible(false);
    candle->SetOpacity(0.0f);
    rig_.TakeEvents();
    // The key comes first in the registry, but its task is done.
    scene->FindRandomHoTaskObject();
    EXPECT_TRUE(candle->IsVisible());
    EXPECT_EQ(candle->GetOpacity(), 1.0f);
    EXPECT_THAT(rig_.TakeEvents({"down:", "found:"}), ElementsAre("down:candle1", "found:candle1"));
    scene->FindRandomHoTaskObject();
    EXPECT_THAT(rig_.TakeEvents({"down:", "found:"}), ElementsAre("down:candle2", "found:candle2"));
    rig_.Frames(1.0f);
    // The candles done, the ring task has come in from the reserve.
    scene->FindRandomHoTaskObject();
    EXPECT_THAT(rig_.TakeEvents({"down:", "found:"}), ElementsAre("down:ring", "found:ring"));
    rig_.Frames(1.0f);
    scene->FindRandomHoTaskObject();
    EXPECT_THAT(rig_.TakeEvents({"down:", "found:"}), ElementsAre());
}

TEST_F(SceneScreenTest, IgnoringHitTestsOfATaskIsCountedPerCall)
{
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    CHoTask* candles = scene->FindActiveHoTask("CANDLES");
    scene->SetIgnoreHoTaskObjectsHitTest(candles, true);
    scene->SetIgnoreHoTaskObjectsHitTest(candles, true);
    scene->SetIgnoreHoTaskObjectsHitTest(candles, false);
    EXPECT_TRUE(scene->GetObject("candle1")->IsHitTestIgnored());
    EXPECT_FALSE(scene->GetObject("key")->IsHitTestIgnored());
    rig_.TakeEvents();
    rig_.Click(Opaque(400), 200);
    EXPECT_THAT(rig_.TakeEvents({"down:", "mouseDown:"}), ElementsAre("mouseDown:nil"));
    scene->SetIgnoreHoTaskObjectsHitTest(candles, false);
    rig_.Click(Opaque(600), 200);
    EXPECT_THAT(rig_.TakeEvents({"down:", "found:"}), ElementsAre("down:candle2", "found:candle2"));
}

// The inventory lies in front of the room here: its lamp keeps the mouse from the room's key under
// it, unless the player carries another item, which is then applied to the key.
TEST_F(SceneScreenTest, TheInventoryKeepsTheMouseUnlessAnotherItemIsCarried)
{
    rig_.Run("InventoryObjects = {{name = 'lamp', picture = 'ring.png', x = 1000, y = 600}}");
    rig_.Run("RoomObjects[#RoomObjects + 1] = {name = 'underLamp', picture = 'key.png', x = 1000, y = 600}");
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    rig_.Run("CurrentRoom:GetInventory():SetZ(40)");
    rig_.MoveMouse(Opaque(1000), 600);
    // A screen takes the pointer once its script has allowed mouse callbacks, in its first frame.
    rig_.Frame();
    rig_.Frame();
    ASSERT_NE(scene->GetInventory()->GetObjectUnderMouse(), nullptr);
    struct SCase {
        const char* item;
        const char* sceneObject;
    };
    for (const SCase& c : {SCase{"", "none"}, SCase{"lamp", "none"}, SCase{"rope", "underLamp"}}) {
        rig_.Run(std::string("CurrentItem = '") + c.item + "'");
        rig_.Frame();
        const CGameObject* object = scene->GetObjectUnderMouse();
        EXPECT_EQ(object ? object->GetName() : "none", c.sceneObject) << c.item;
    }
    rig_.engine.cursorInClientArea = false;
    EXPECT_FALSE(scene->IsMouseOverApplication());
    rig_.engine.mouseCaptured = true;
    EXPECT_TRUE(scene->IsMouseOverApplication());
}

// The inventory closes with its scene without losing the focus of its own: its script still
// hears the leave of the object under the pointer, before its end.
TEST_F(SceneScreenTest, AClosingSceneLeavesTheInventoryObjectUnderThePointer)
{
    rig_.Run("InventoryObjects = {{name = 'lamp', picture = 'ring.png', x = 1000, y = 600}}");
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    rig_.Run(R"(
        CurrentRoom:GetInventory():SetZ(40)
        function LInventory:OnObjectMouseEnter(object) Record("inventoryEnter:" .. object:GetName()) end
        function LInventory:OnObjectMouseLeave(object) Record("inventoryLeave:" .. object:GetName()) end
        function LInventory:OnDestroy() Record("inventoryEnd") end)");
    rig_.MoveMouse(Opaque(1000), 600);
    rig_.Frames(0.3f);
    rig_.Run("CurrentRoom:DestroySelf()");
    rig_.Frames(0.3f);
    EXPECT_THAT(rig_.TakeEvents({"inventory"}),
                ElementsAre("inventoryEnter:lamp", "inventoryLeave:lamp", "inventoryEnd"));
}

TEST_F(SceneScreenTest, ScriptsReachTheSceneTheTasksAndThePanel)
{
    rig_.LoadRoom();
    rig_.Run(R"(
        local room = CurrentRoom
        assert(room:GetActiveHoTasksNumber() == 2)
        assert(room:GetCurrentlyActiveHoTaskNumber() == 2)
        assert(room:HasHoTask("KEYS") and not room:HasHoTask("RING"))
        assert(room:HasHoTask(room:GetHoTaskByObjectName("candle2")))
        assert(room:GetHoTaskByObjectName("candle2"):GetName() == "CANDLES")
        assert(room:IsHoTaskObject("key") and room:HasHoTaskObjects())
        assert(room:GetInventory():GetScreenClassName() == "LInventory")
        local panel = room:GetPanel()
        local place = panel:GetHoTaskRepresentationPos("CANDLES")
        assert(place.x == 300 and place.y == 700)
        panel:SetHoTaskListVisible(false)
        room:SetHoTaskObjectActionState(room:GetObject("key"), true)
        room:SetIgnoreHoTaskObjectsHitTest(room:GetHoTaskByObjectName("key"), true)
        room:FindRandomHoTaskObject()
        room:DestroySelf()
    )");
    // The hint ignores the hit test: the key comes first in the registry.
    EXPECT_THAT(rig_.TakeEvents({"found:"}), ElementsAre("found:key"));
    EXPECT_EQ(ErrorLineCount(rig_.log.Text()), 0u);
}

// The panel's bar and the inventory's bag lie at Z 40 over objects of the room at Z 10, the bar
// 215/255 opaque. Whatever way the pointer comes, a click there is the bar's or the bag's, and the
// room's object under it is neither entered nor pressed; leaving the bar for an object of the room
// and clicking at once presses that object.
TEST_F(SceneScreenTest, ThePanelAndTheInventoryTakeTheClicksOverTheRoomWhicheverWayThePointerCame)
{
    rig_.WriteSolidPicture("cover.png", 300, 100, 0xD7302010u);
    rig_.Run(R"(
        RoomObjects[#RoomObjects + 1] = {name = "underBar", picture = "key.png", x = 700, y = 650, z = 10}
        RoomObjects[#RoomObjects + 1] = {name = "underBag", picture = "key.png", x = 200, y = 650, z = 10})");
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    rig_.Run(R"(
        local panel, inventory = CurrentRoom:GetPanel(), CurrentRoom:GetInventory()
        panel:SetZ(40)
        inventory:SetZ(40)
        panel:CreateObject("Bar", CreateAnimationByPathStr("cover.png"), 700, 650, 0, 0, 1, 1)
        inventory:CreateObject("Bag", CreateAnimationByPathStr("cover.png"), 200, 650, 0, 0, 1, 1)
        local function Recorder(prefix) return function(self, object) Record(prefix .. object:GetName()) end end
        for _, class in ipairs({Room, LPanel, LInventory}) do
            class.OnObjectMouseDown = Recorder("down:")
            class.OnObjectMouseUp = Recorder("up:")
            class.OnObjectMouseEnter = Recorder("enter:")
        end)");
    const float underBarX = Opaque(700.0f);
    const float underBagX = Opaque(200.0f);
    const float coverY = 650.0f;
    const float emptyRoomX = Transparent(800.0f);
    struct SPath {
        const char* name;
        float fromX, fromY; // where the pointer rests first
        bool restOnTarget;  // a frame on the target before the press
        bool clickFirst;    // a click on the target before the one that counts
    };
    const SPath paths[] = {
        {"from the room", emptyRoomX, 200.0f, false, false},
        {"from an object of the room", Opaque(200.0f), 200.0f, false, false},
        {"from the other screen", underBagX, coverY, false, false},
        {"resting on the target", emptyRoomX, 200.0f, true, false},
        {"after a click on the target", emptyRoomX, 200.0f, false, true},
    };
    struct STarget {
        float x;
        const char* pressed;
    };
    for (const STarget target : {STarget{underBarX, "down:Bar"}, STarget{underBagX, "down:Bag"}}) {
        for (const SPath& path : paths) {
            const float fromX = path.fromX == target.x ? underBarX : path.fromX;
            rig_.MoveMouse(fromX, path.fromY);
            rig_.Frame();
            rig_.TakeEvents();
            if (path.clickFirst)
                rig_.Click(target.x, coverY);
            rig_.MoveMouse(target.x, coverY);
            if (path.restOnTarget) {
                rig_.Frame();
                rig_.Frame();
            }
            // The pointer arrives and presses in the same frame.
            rig_.PressLeft();
            rig_.Frame();
            rig_.ReleaseLeft();
            rig_.Frame();
            const Events events = rig_.TakeEvents({"down:", "up:", "enter:"});
            const std::string pressed = target.pressed;
            EXPECT_EQ(std::count(events.begin(), events.end(), pressed), path.clickFirst ? 2 : 1) << path.name;
            for (const std::string& event : events)
                EXPECT_EQ(event.find(":under"), std::string::npos) << path.name << ": " << event;
        }
    }
    rig_.MoveMouse(underBarX, coverY);
    rig_.Frames(0.3f);
    rig_.TakeEvents();
    rig_.MoveMouse(Opaque(200.0f), 200.0f);
    rig_.PressLeft();
    rig_.Frame();
    EXPECT_THAT(rig_.TakeEvents({"down:"}), ElementsAre("down:key"));
}

// The room's Menu button lies over part of the key: a player's quick double click there, the second
// press in the frame right after the first release, is the button's twice, and the key is neither
// entered nor found through it.
TEST_F(SceneScreenTest, AQuickDoubleClickOnAButtonOverAHiddenObjectNeverFindsTheObject)
{
    rig_.WriteSolidPicture("menu.png", 40, 40, 0xFF203040u);
    CSceneScreen* scene = rig_.LoadRoom();
    ASSERT_NE(scene, nullptr);
    rig_.Run(R"(
        function MenuClicked() Record("menu") end
        local menu = CreateButton(CreateAnimationByPathStr("menu.png"), nil, nil, "Menu", CurrentRoom)
        menu:AttachTo(CurrentRoom)
        menu:SetXY(185, 200)
        menu:SetZ(20)
        menu:AddAction("MenuClicked")
        function Room:OnObjectMouseEnter(object) Record("enter:" .. object:GetName()) end)");
    rig_.MoveMouse(Opaque(200.0f), 200.0f);
    rig_.Frame();
    rig_.Frame();
    for (int click = 0; click < 2; ++click) {
        rig_.PressLeft();
        rig_.Frame();
        rig_.ReleaseLeft();
        rig_.Frame();
    }
    rig_.Frames(0.3f);
    EXPECT_THAT(rig_.TakeEvents({"menu", "down:", "found:", "enter:", "leave:"}), ElementsAre("menu", "menu"));
    // Off the button, the key is the player's to find.
    rig_.MoveMouse(Opaque(200.0f) - 10.0f, 200.0f);
    rig_.PressLeft();
    rig_.Frame();
    EXPECT_THAT(rig_.TakeEvents({"down:"}), ElementsAre("down:key"));
}

} // namespace
} // namespace ZAV::Test
