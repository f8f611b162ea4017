/*
 * Tests the life of a scripted screen, driving it mostly through script text and checking the
 * callback record that the fixture's recording class keeps. They cover how a screen is named and
 * rooted, screens with no instance or a nil instance, and how load errors are reported. They also
 * cover pausing the background loader during a load, and the screen's object registry: create,
 * lookup, clone and delete. Further tests cover active-object name prefixes, how the instance is
 * told of the screen's end and then collected, and the abort that follows a callback the class
 * lacks.
 */
#include "ScriptedScreenRig.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Console/Console.h"
#include "Engine/EngineServices.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Object/ObjectManager.h"
#include "Engine/Widgets/GameObject.h"
#include "Engine/Widgets/WidgetList.h"
#include "Engine/Widgets/WidgetServices.h"
#include "Helpers/Log.h"
#include "Scripting/Binding/Binding.h"
#include "support/LogLines.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>

namespace ZAV::Test {
namespace {

using testing::ElementsAre;

// The developer console's output, oldest line first.
std::string ConsoleText()
{
    std::string text;
    // The console may not exist, and then the text is empty. Its output is stored newest first, so
    // it is walked in reverse to give oldest first.
    if (const CConsole* console = CConsole::FindInstance())
        for (auto line = console->GetOutputLines().rbegin(); line != console->GetOutputLines().rend(); ++line)
            text += *line + "\n";
    return text;
}

std::size_t CountInWidgetList(const CWidgetObject* widget)
{
    // The entries are counted instead of merely found, so a test can tell one registration from a
    // duplicate.
    return static_cast<std::size_t>(std::count(widgetList.begin(), widgetList.end(), widget));
}

TEST_F(ScriptedScreenTest, AScreenIsNamedAfterItsClassWithTheRootAsItsOnlyChild)
{
    CScriptedScreen* screen = CreateScreen();
    ASSERT_NE(screen, nullptr);
    // The constructor gets the class name twice because the screen itself is named after its
    // class.
    EXPECT_EQ(TakeCalls(), "new(LRecordingScreen,LRecordingScreen)");
    EXPECT_EQ(screen->GetName(), "LRecordingScreen");
    ASSERT_EQ(screen->GetChildren().size(), 1u);
    EXPECT_EQ(screen->GetChildren().front(), screen->GetRootObject());
    EXPECT_EQ(screen->GetRootObject()->GetName(), "LRecordingScreen_Root");
    EXPECT_EQ(screen->GetContainerObject(), screen->GetRootObject());
    EXPECT_EQ(CountInWidgetList(screen), 1u);
    EXPECT_FALSE(screen->IsUpdatedWhenAppInactive());
    // sameInstance checks that the instance the constructor returned kept the very screen it was
    // given.
    Run("file = screen:GetScriptFileName() class = screen:GetScreenClassName() "
        "valid = screen:IsScriptedObjectValid() sameInstance = screen:GetScriptedObject().screen == screen");
    EXPECT_EQ(Global("file"), "Screens/Recording.lua");
    EXPECT_EQ(Global("class"), "LRecordingScreen");
    EXPECT_EQ(Global("valid"), "true");
    EXPECT_EQ(Global("sameInstance"), "true");

    // Objects attached to the screen hang under the root.
    Run("child = CreateObject() child:AttachTo(screen)");
    EXPECT_EQ(Lua::Global(State(), "child").As<CObject*>()->GetParent(), screen->GetRootObject());

    // The pause-updatable constructor differs from the plain one only in that the screen keeps
    // updating while the app is inactive.
    Run("background = CreateScriptedScreenPauseUpdatable('LRecordingScreen', 'Screens/Recording.lua')");
    EXPECT_TRUE(Lua::Global(State(), "background").As<CScriptedScreen*>()->IsUpdatedWhenAppInactive());
}

TEST_F(ScriptedScreenTest, AScreenThatWasNeverLoadedHasNoInstanceAndCallsNothing)
{
    // The screen is built directly and never loaded, so it has no root, acts as its own container
    // and never enters the widget list.
    CScriptedScreen* screen = ManageNewObject(std::make_unique<CScriptedScreen>("Bare"));
    EXPECT_FALSE(screen->IsScriptedObjectValid());
    EXPECT_EQ(screen->GetRootObject(), nullptr);
    EXPECT_EQ(screen->GetContainerObject(), screen);
    EXPECT_EQ(CountInWidgetList(screen), 0u);
    screen->Show();
    // No frame has taken the screen in yet, so two frames are needed: one to take it in and one to
    // delete it.
    screen->Destroy();
    Frame();
    Frame();
    EXPECT_EQ(rig.engine.manager->GetObjectCount(), 0u);
    EXPECT_EQ(TakeCalls(), "");
}

// A class that gives nil: the screen has an instance (the value nil) but hears nothing, and is
// not told of its end.
TEST_F(ScriptedScreenTest, AClassThatGivesNilSilencesEveryCallback)
{
    CScriptedScreen* screen = CreateScreen("LNilScreen");
    EXPECT_EQ(TakeCalls(), "new(LNilScreen)");
    EXPECT_TRUE(screen->IsScriptedObjectValid());
    rig.engine.manager->SetFocus(screen);
    rig.MoveMouse(200, 200);
    Frame();
    screen->Show();
    screen->Destroy();
    // The frame after the mouse move has already taken the screen in, so one frame after Destroy
    // is enough to delete it.
    Frame();
    EXPECT_EQ(rig.engine.manager->GetObjectCount(), 0u);
    EXPECT_EQ(TakeCalls(), "");
}

TEST_F(ScriptedScreenTest, LoadingReportsAnEmptyClassOrFileNameAndGoesOn)
{
    // The unique_ptr owns this screen instead of the object manager.
    auto screen = std::make_unique<CScriptedScreen>("Empty");
    rig.folder.Write("Empty.lua", "");
    const std::size_t errorsBefore = ErrorLineCount(rig.log.Text());
    // The global named "" is a class of its own, so the load itself succeeds.
    Run("_G[''] = function() return {OnDestroy = function() end} end");
    screen->Load("", FS::ToPath("Empty.lua"));
    // Exactly one error line is added, and loading then carries on to build the instance and the
    // root.
    EXPECT_EQ(ErrorLineCount(rig.log.Text()), errorsBefore + 1);
    EXPECT_TRUE(rig.log.Contains("Engine\\Screens\\ScriptedScreen("));
    EXPECT_TRUE(rig.log.Contains("Screen lua-class name shouldn't be empty!"));
    EXPECT_TRUE(screen->IsScriptedObjectValid());
    ASSERT_NE(screen->GetRootObject(), nullptr);
    // The root is named after the screen, "Empty", not after the empty class name.
    EXPECT_EQ(screen->GetRootObject()->GetName(), "Empty_Root");
    screen->Destroy();
}

// While the class's file runs, the resource manager's loading thread loads nothing; the flag as
// it was comes back afterwards.
TEST_F(ScriptedScreenTest, TheLoaderWaitsWhileAScreenLoads)
{
    rig.folder.Write("Probe.lua", R"(
        function LProbeScreen(className, screen)
            loadingPaused = IsLoaderPaused()
            return {OnDestroy = function() end}
        end)");
    // The probe reads the C++ flag from inside the constructor, while the load is still running.
    Lua::Function(State(), "IsLoaderPaused", [this] { return rig.resources->IsBackgroundLoadingPaused(); });
    Run("CreateScriptedScreen('LProbeScreen', 'Probe.lua')");
    EXPECT_EQ(Global("loadingPaused"), "true");
    EXPECT_FALSE(rig.resources->IsBackgroundLoadingPaused());
    // When the loader was already paused before the load, it stays paused afterwards instead of
    // being resumed.
    rig.resources->SetBackgroundLoadingPaused(true);
    Run("CreateScriptedScreen('LProbeScreen', 'Probe.lua')");
    EXPECT_TRUE(rig.resources->IsBackgroundLoadingPaused());
}

TEST_F(ScriptedScreenTest, CreatingATakenNameReplacesTheObjectAndFreesTheNewAnimation)
{
    CScriptedScreen* screen = CreateScreen();
    CGameObject* apple = CreateObject(*screen, "apple", 200, 200);
    EXPECT_EQ(apple->GetParent(), screen->GetRootObject());
    CAnimation* own = apple->GetAnimation();
    apple->SetVisible(false);
    apple->Hide();
    apple->SetOpacity(0.25f);
    // The call repeats the name "apple" with a fresh animation, new placement, an angle of 45 and
    // scales of 2 and 3. pcall turns a call on the freed animation's handle into a false result.
    Run(R"(
        spare = CreateAnimationByPathStr('pear.png')
        again = screen:CreateObject('apple', spare, 300, 310, 2, 45, 2, 3)
        same = again == apple
        spareGone = not pcall(function() return spare:GetWidth() end))");
    EXPECT_EQ(Global("same"), "true");
    // The freed animation's handle is dead: using it is a script error, not a use of freed memory.
    EXPECT_EQ(Global("spareGone"), "true");
    EXPECT_EQ(apple->GetAnimation(), own);
    EXPECT_FLOAT_EQ(apple->GetX(), 300.0f);
    EXPECT_FLOAT_EQ(apple->GetY(), 310.0f);
    EXPECT_FLOAT_EQ(apple->GetZ(), 2.0f);
    EXPECT_FLOAT_EQ(apple->GetAngle(), 45.0f);
    EXPECT_FLOAT_EQ(apple->GetScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(apple->GetScaleY(), 3.0f);
    // Besides taking the new placement, the reused object is made visible and unhidden again, and
    // its opacity is reset from 0.25 to 1.
    EXPECT_TRUE(apple->IsVisible());
    EXPECT_FALSE(apple->IsHidden());
    EXPECT_FLOAT_EQ(apple->GetOpacity(), 1.0f);
    EXPECT_TRUE(rig.log.Contains("Warning: Trying to create object with duplicating name. Provided animation "
                                 "deleted. Reference to existing object returned - apple"));
    EXPECT_TRUE(ConsoleText().find("Warning: Trying to create object with duplicating name.") !=
                std::string::npos);

    // Handing over the object's own animation again frees nothing: the object keeps it.
    Run("screen:CreateObject('apple', apple:GetAnimation(), 1, 1, 0, 0, 1, 1) width = apple:GetAnimation():GetWidth()");
    EXPECT_EQ(Global("width"), "40");
    EXPECT_EQ(apple->GetAnimation(), own);
    EXPECT_THAT(screen->GetObjectNames(), ElementsAre("apple"));
}

TEST_F(ScriptedScreenTest, LookupsAreExactAndReportWhatIsNotRegistered)
{
    CScriptedScreen* screen = CreateScreen();
    CreateObject(*screen, "apple", 200, 200);
    CreateObject(*screen, "pear", 300, 200);
    // Names come back in registry order, which is also the order of creation: apple, then pear.
    Run(R"(
        names = screen:GetObjectNames()
        listed = names:size() .. ":" .. names:get(0) .. "," .. names:get(1)
        missing = screen:GetObject('Apple')
        has = tostring(screen:HasObject('apple')) .. "," .. tostring(screen:HasObject('Apple')))");
    EXPECT_EQ(Global("listed"), "2:apple,pear");
    EXPECT_EQ(Global("missing"), "nil");
    EXPECT_EQ(Global("has"), "true,false");
    EXPECT_TRUE(rig.log.Contains("Apple - object hasn't been registered."));

    // A renamed object is found under its new name; an object is registered once.
    Lua::Global(State(), "pear").As<CGameObject*>()->SetName("plum");
    EXPECT_TRUE(screen->HasObject("plum"));
    EXPECT_FALSE(screen->HasObject("pear"));
    // Registering an object a second time only logs a message, and the count stays at 2.
    screen->RegisterObject(screen->GetObject("plum"));
    EXPECT_TRUE(rig.log.Contains("plum - object shouldn't be registered yet."));
    EXPECT_EQ(screen->GetObjectNames().size(), 2u);
    screen->UnregisterObject(screen->GetObject("plum"));
    // Unregistering nullptr is accepted without any effect.
    screen->UnregisterObject(nullptr);
    EXPECT_THAT(screen->GetObjectNames(), ElementsAre("apple"));
}

TEST_F(ScriptedScreenTest, CloningCopiesPlacementOpacityAndFlagsBesideTheSource)
{
    CScriptedScreen* screen = CreateScreen();
    CGameObject* apple = CreateObject(*screen, "apple", 200, 200, 1);
    CGameObject* pear = CreateObject(*screen, "pear", 10, 20, 3);
    pear->AttachToDirectly(apple);
    pear->SetAngle(30);
    pear->SetScaleX(2);
    pear->SetScaleY(0.5f);
    pear->SetOpacity(0.5f);
    pear->SetLayer(7);
    pear->SetConsiderParentAngle(false);
    pear->SetImpactOnChildrenOpacity(false);
    pear->SetIgnoreHitTest(true);

    // pear hangs under apple, so the copy is placed under apple as well.
    Run("clone = screen:CloneObject('pear', 'pearCopy')");
    CGameObject* clone = Lua::Global(State(), "clone").As<CGameObject*>();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetParent(), apple);
    EXPECT_FLOAT_EQ(clone->GetX(), 10);
    EXPECT_FLOAT_EQ(clone->GetY(), 20);
    EXPECT_FLOAT_EQ(clone->GetZ(), 3);
    EXPECT_FLOAT_EQ(clone->GetAngle(), 30);
    EXPECT_FLOAT_EQ(clone->GetScaleX(), 2);
    EXPECT_FLOAT_EQ(clone->GetScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(clone->GetOpacity(), 0.5f);
    EXPECT_FALSE(clone->IsConsiderParentAngle());
    EXPECT_FALSE(clone->IsImpactOnChildrenOpacity());
    EXPECT_TRUE(clone->IsConsiderParentPosition());
    EXPECT_TRUE(clone->IsHitTestIgnored());
    // The layer is the new parent's, not copied.
    EXPECT_FLOAT_EQ(clone->GetLayer(), apple->GetLayer());
    ASSERT_NE(clone->GetAnimation(), nullptr);
    // The clone gets an animation of its own, not a shared pointer to the source's.
    EXPECT_NE(clone->GetAnimation(), pear->GetAnimation());
    EXPECT_TRUE(screen->HasObject("pearCopy"));

    // Cloning onto a taken name reports it and turns that object into the copy.
    Run("again = screen:CloneObject('pear', 'apple') sameAsApple = again == apple");
    EXPECT_EQ(Global("sameAsApple"), "true");
    EXPECT_TRUE(rig.log.Contains("apple - object already registered."));
    EXPECT_FLOAT_EQ(apple->GetX(), 10);
    EXPECT_FLOAT_EQ(apple->GetOpacity(), 0.5f);

    // A missing source name gives nil and registers nothing under the new name.
    Run("none = screen:CloneObject('nothing', 'other')");
    EXPECT_EQ(Global("none"), "nil");
    EXPECT_TRUE(rig.log.Contains("nothing - object hasn't been registered."));
    EXPECT_FALSE(screen->HasObject("other"));
}

TEST_F(ScriptedScreenTest, DeletingAnObjectTakesItsRegisteredChildrenFirstAndDestroysTheRest)
{
    CScriptedScreen* screen = CreateScreen();
    CGameObject* apple = CreateObject(*screen, "apple", 200, 200);
    CGameObject* pear = CreateObject(*screen, "pear", 200, 200);
    pear->AttachToDirectly(apple);
    // These two children are created without the screen, so the registry never lists them.
    CObject* loose = ZAV::CreateObject("loose", apple);
    // A child named like its parent must not loop.
    CObject* namesake = ZAV::CreateObject("apple", apple);
    CreateObject(*screen, "plum", 300, 300);
    screen->DeleteObject("apple");
    EXPECT_TRUE(apple->IsDestroyed());
    EXPECT_TRUE(pear->IsDestroyed());
    EXPECT_TRUE(loose->IsDestroyed());
    EXPECT_TRUE(namesake->IsDestroyed());
    // The deleted object is detached from its parent at once.
    EXPECT_EQ(apple->GetParent(), nullptr);
    EXPECT_FALSE(screen->HasObject("apple"));
    EXPECT_FALSE(screen->HasObject("pear"));
    EXPECT_THAT(screen->GetObjectNames(), ElementsAre("plum"));
    // A second delete finds nothing registered and only logs.
    screen->DeleteObject("apple");
    EXPECT_TRUE(rig.log.Contains("apple - object hasn't been registered."));
    // The frame that deletes the destroyed objects leaves plum's registration untouched.
    Frame();
    EXPECT_THAT(screen->GetObjectNames(), ElementsAre("plum"));
}

TEST_F(ScriptedScreenTest, ActiveObjectsAreMarkedByTheirNamePrefixes)
{
    CScriptedScreen* screen = CreateScreen();
    CGameObject* area = CreateObject(*screen, "area_door", 100, 100);
    CGameObject* apple = CreateObject(*screen, "apple", 200, 200);
    screen->AddActiveObjectNamePrefix("app");
    // The duplicate add is ignored, and "area_" is already in the list from the start.
    screen->AddActiveObjectNamePrefix("app");
    EXPECT_THAT(screen->GetActiveObjectNamePrefixes(), ElementsAre("area_", "app"));
    // "area_door" matches through the prefix "area_" and "apple" through "app".
    screen->ShowActiveObjects(true);
    EXPECT_TRUE(area->IsAreaHighlighted());
    EXPECT_TRUE(apple->IsAreaHighlighted());
    screen->ShowActiveObjects(false);
    EXPECT_FALSE(area->IsAreaHighlighted());
    // Removing a prefix that is not in the list is ignored.
    Run("screen:RemoveActiveObjectNamePrefix('area_') screen:RemoveActiveObjectNamePrefix('none')");
    EXPECT_THAT(screen->GetActiveObjectNamePrefixes(), ElementsAre("app"));
    // The earlier ShowActiveObjects(false) cleared area_door, and with "area_" gone it is not
    // highlighted again.
    screen->ShowActiveObjects(true);
    EXPECT_FALSE(area->IsAreaHighlighted());
    EXPECT_TRUE(apple->IsAreaHighlighted());
}

TEST_F(ScriptedScreenTest, AScreenLoadedWhileActiveObjectsAreShownMarksItsObjectsAtOnce)
{
    rig.folder.Write("Marked.lua", R"(
        function LMarkedScreen(className, screen)
            screen:CreateObject('area_exit', CreateAnimationByPathStr('apple.png'), 0, 0, 0, 0, 1, 1)
            return {OnDestroy = function() end}
        end)");
    SetShowActiveObjectsQuery([] { return true; });
    Run("marked = CreateScriptedScreen('LMarkedScreen', 'Marked.lua')");
    // The query is reset so that later tests do not see active objects as shown.
    SetShowActiveObjectsQuery(nullptr);
    CScriptedScreen* screen = Lua::Global(State(), "marked").As<CScriptedScreen*>();
    EXPECT_TRUE(screen->GetObject("area_exit")->IsAreaHighlighted());
}

// The end of a screen: the instance hears "OnDestroy" with the class name and is collected at
// once; in the engine's last state the scripts are left alone.
TEST_F(ScriptedScreenTest, TheInstanceIsToldOfTheEndAndCollected)
{
    Run(R"(
        collected = false
        function LRecordingScreen:Keep()
            self.probe = newproxy(true)
            getmetatable(self.probe).__gc = function() collected = true end
        end)");
    CScriptedScreen* screen = CreateScreen();
    // With the global cleared, only the screen still holds the instance, so collecting it proves
    // the screen let it go.
    Run("screen:GetScriptedObject():Keep() screen = nil");
    TakeCalls();
    screen->Destroy();
    // The first pass takes the new screen in, the second deletes it.
    Frame();
    Frame();
    EXPECT_EQ(TakeCalls(), "OnDestroy(LRecordingScreen)");
    EXPECT_EQ(Global("collected"), "true");

    CScriptedScreen* last = CreateScreen();
    TakeCalls();
    // In the shutting-down state, destroying a screen calls nothing in the scripts.
    rig.engine.runState = IEngineServices::kRunStateShuttingDown;
    last->Destroy();
    Frame();
    Frame();
    // The run state is restored so the teardown runs in the normal state.
    rig.engine.runState = IEngineServices::kRunStateRunning;
    EXPECT_EQ(TakeCalls(), "");
}

// A callback the script class lacks is a failed call from the engine into the scripts: the
// report is written and the program ends.
TEST_F(ScriptedScreenTest, ACallbackTheClassLacksEndsTheProgramAfterTheReport)
{
    rig.folder.Write("Silent.lua", R"(
        LSilentScreen = function(className, screen) return {} end)");
    const FS::Path logPath = rig.folder.Path() / "fatal.log";
    // EXPECT_EXIT runs the block in a child process. The log goes to a file so the parent can read
    // it afterwards.
    EXPECT_EXIT(
        {
            CLog::GetInstance().Open(logPath);
            CScriptedScreen* screen =
                CScriptedScreen::CreateAndLoad("LSilentScreen", FS::ToPath("Silent.lua"), false);
            CLog::GetInstance().Info("loaded");
            screen->Show();
            CLog::GetInstance().Info("after the call");
            std::exit(0);
        },
        testing::KilledBySignal(SIGABRT), "");
    const std::string log = rig.folder.Read("fatal.log");
    EXPECT_NE(log.find("loaded"), std::string::npos);
    // The report names the missing callback, and nothing was logged after the failed call.
    EXPECT_NE(log.find("OnShow"), std::string::npos);
    EXPECT_EQ(log.find("after the call"), std::string::npos);
}

} // namespace
} // namespace ZAV::Test
