#include "Engine/Object/InputContext.h"
#include "Engine/Screens/ScreenObject.h"
#include "Management/Screens/ScreenManager.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptRegistration.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

using CEvents = std::vector<std::string>;

// Records, under its name, the focus it gains and loses and the saving of its progress.
class CRecordingScreen : public CScreenObject {
public:
    CRecordingScreen(const std::string& name, CEvents& events) : CScreenObject(name), events_(events) {}
    void OnFocusGained() override
    {
        events_.push_back(GetName() + " gains");
        CScreenObject::OnFocusGained();
    }
    void OnFocusLost() override
    {
        events_.push_back(GetName() + " loses");
        CScreenObject::OnFocusLost();
        if (onFocusLost)
            onFocusLost();
    }
    void SaveProgress() override { events_.push_back(GetName() + " saves"); }

    // What the screen's script does when it loses the focus.
    std::function<void()> onFocusLost;

private:
    CEvents& events_;
};

// A screen manager over the test engine's object manager, which owns the screens. The manager
// goes before the object manager unless a test lets the object manager go first.
class ScreenManagerTest : public testing::Test {
protected:
    CRecordingScreen* MakeScreen(const std::string& name)
    {
        auto* screen = new CRecordingScreen(name, events_);
        engine_.manager->AddObject(screen);
        return screen;
    }
    // One frame of the object manager: deletes the destroyed screens, ends fades.
    void Frame(float dt = 0.1f) { engine_.manager->Update(dt); }
    // The events since the last call.
    CEvents TakeEvents()
    {
        CEvents taken;
        taken.swap(events_);
        return taken;
    }
    std::vector<CScreenObject*> Stack() { return screens_->GetScreenStack(); }
    // A made current, then B over it; the events so far are dropped.
    std::pair<CRecordingScreen*, CRecordingScreen*> StackAThenB()
    {
        CRecordingScreen* a = MakeScreen("A");
        CRecordingScreen* b = MakeScreen("B");
        screens_->SetCurrentScreen(a);
        screens_->SetCurrentScreen(b);
        TakeEvents();
        return {a, b};
    }

    CEvents events_;
    CLogCapture log_;
    CTestEngine engine_;
    std::unique_ptr<CScreenManager> screens_ = std::make_unique<CScreenManager>();
};

TEST_F(ScreenManagerTest, DestroyingTheCoveringScreenSavesItAndGivesTheFocusBackBelow)
{
    CRecordingScreen* a = MakeScreen("A");
    CRecordingScreen* b = MakeScreen("B");
    Frame();
    screens_->SetCurrentScreen(a);
    screens_->SetCurrentScreen(b);
    EXPECT_EQ(Stack(), (std::vector<CScreenObject*>{a, b}));
    EXPECT_EQ(screens_->GetCurrentScreen(), b);
    EXPECT_EQ(TakeEvents(), (CEvents{"A gains", "A loses", "B gains"}));
    EXPECT_TRUE(a->IsPaused());
    EXPECT_FALSE(b->IsPaused());
    EXPECT_EQ(engine_.manager->GetFocus(), b);

    // The fade-out ends in Destroy.
    b->SetFadeSpeedMultiplier(4.0f);
    b->ScreenDestroy();
    Frame(0.125f);
    EXPECT_TRUE(TakeEvents().empty()) << "nothing happens while B fades out";
    EXPECT_EQ(screens_->GetTopScreen(), a);
    EXPECT_EQ(screens_->GetCurrentScreen(), b);
    Frame(0.125f);
    EXPECT_EQ(TakeEvents(), (CEvents{"B saves", "B loses", "A gains"}));
    EXPECT_EQ(Stack(), (std::vector<CScreenObject*>{a}));
    EXPECT_EQ(screens_->GetCurrentScreen(), a);
    EXPECT_FALSE(a->IsPaused());
    Frame();
    EXPECT_EQ(engine_.manager->GetFocusStack(), (std::vector<CObject*>{a}));
    EXPECT_EQ(ErrorLineCount(log_.Text()), 0);
}

TEST_F(ScreenManagerTest, AScreenMadeCurrentAboveItselfIsStackedTwiceAndLeavesWithBothEntries)
{
    CRecordingScreen* a = MakeScreen("A");
    CRecordingScreen* b = MakeScreen("B");
    screens_->SetCurrentScreen(a);
    screens_->SetCurrentScreen(a);
    screens_->SetCurrentScreen(b);
    screens_->SetCurrentScreen(a);
    EXPECT_EQ(Stack(), (std::vector<CScreenObject*>{a, b, a}));
    TakeEvents();

    a->Destroy();
    EXPECT_EQ(TakeEvents(), (CEvents{"A saves", "A loses", "B gains"}));
    EXPECT_EQ(Stack(), (std::vector<CScreenObject*>{b}));
    EXPECT_EQ(screens_->GetCurrentScreen(), b);
    EXPECT_FALSE(b->IsPaused());
}

TEST_F(ScreenManagerTest, ANewScreenWhileTheCurrentFadesOutStopsTheUncoveredOne)
{
    CRecordingScreen* c = MakeScreen("C");
    CRecordingScreen* d = MakeScreen("D");
    CRecordingScreen* e = MakeScreen("E");
    screens_->SetCurrentScreen(c);
    screens_->SetCurrentScreen(d);
    d->SetFadeSpeedMultiplier(1.0f);
    d->ScreenDestroy();
    c->Go(); // as a script would, to show the screen that D uncovers
    TakeEvents();

    EXPECT_EQ(screens_->GetTopScreen(), c);
    screens_->SetCurrentScreen(e);
    EXPECT_TRUE(c->IsPaused());
    EXPECT_EQ(TakeEvents(), (CEvents{"D loses", "E gains"})) << "C is stopped without a focus change";
    EXPECT_FALSE(d->IsPaused()) << "a screen on its way out goes on fading";
    EXPECT_EQ(Stack(), (std::vector<CScreenObject*>{c, d, e}));

    Frame(1.0f);
    EXPECT_EQ(TakeEvents(), (CEvents{"D saves"}));
    EXPECT_EQ(Stack(), (std::vector<CScreenObject*>{c, e}));
    EXPECT_EQ(screens_->GetCurrentScreen(), e);
    Frame();
    EXPECT_EQ(engine_.manager->GetFocus(), e);
}

TEST_F(ScreenManagerTest, NoScreenTakesTheFocusAndDestroyingACoveredScreenKeepsTheCurrent)
{
    const auto [a, b] = StackAThenB();

    screens_->SetCurrentScreen(nullptr);
    EXPECT_EQ(TakeEvents(), (CEvents{"B loses"}));
    EXPECT_TRUE(b->IsPaused());
    EXPECT_EQ(screens_->GetCurrentScreen(), nullptr);
    EXPECT_EQ(screens_->GetTopScreen(), nullptr);
    EXPECT_EQ(Stack(), (std::vector<CScreenObject*>{a, b}));

    screens_->SetCurrentScreen(b);
    EXPECT_EQ(TakeEvents(), (CEvents{"B gains"}));
    EXPECT_EQ(Stack(), (std::vector<CScreenObject*>{a, b})) << "already the last entry";

    a->Destroy();
    EXPECT_EQ(TakeEvents(), (CEvents{"A saves"}));
    EXPECT_EQ(screens_->GetCurrentScreen(), b);
    EXPECT_EQ(Stack(), (std::vector<CScreenObject*>{b}));
}

// A "Back" click and the same dialog opened again in one frame: the dialog is destroyed, then made
// current before the update pass deletes it. It is refused, and the screen below keeps the game.
TEST_F(ScreenManagerTest, ADestroyedScreenIsRefusedAndTheCurrentOneStays)
{
    struct Case {
        const char* name;
        bool stackedBeforeDestroy;
    };
    for (const Case c :
         {Case{"a dialog over the current screen", true}, Case{"a screen never made current", false}}) {
        SCOPED_TRACE(c.name);
        CRecordingScreen* a = MakeScreen("A");
        CRecordingScreen* b = MakeScreen("B");
        Frame();
        screens_->SetCurrentScreen(a);
        if (c.stackedBeforeDestroy)
            screens_->SetCurrentScreen(b);
        b->Destroy();
        TakeEvents();
        const std::string before = log_.Text();

        screens_->SetCurrentScreen(b);
        EXPECT_TRUE(TakeEvents().empty());
        EXPECT_EQ(ErrorLineCount(log_.Text()) - ErrorLineCount(before), 1u);
        EXPECT_TRUE(log_.Contains("SetCurrentScreen: B is destroyed"));
        EXPECT_EQ(screens_->GetCurrentScreen(), a);
        EXPECT_EQ(Stack(), (std::vector<CScreenObject*>{a}));
        EXPECT_FALSE(a->IsPaused());
        Frame();
        EXPECT_EQ(engine_.manager->GetFocus(), a);

        a->Destroy();
        Frame();
        TakeEvents();
    }
}

// The screen that loses the focus to a new one destroys the new one in its callback: the new one
// is refused as a destroyed one is, and the current screen has the focus again.
TEST_F(ScreenManagerTest, AScreenDestroyedWhileTheCurrentOneLosesTheFocusIsRefused)
{
    CRecordingScreen* a = MakeScreen("A");
    CRecordingScreen* b = MakeScreen("B");
    Frame();
    screens_->SetCurrentScreen(a);
    a->onFocusLost = [b] { b->Destroy(); };
    TakeEvents();
    screens_->SetCurrentScreen(b);
    a->onFocusLost = nullptr;
    EXPECT_EQ(TakeEvents(), (CEvents{"A loses", "A gains"}));
    EXPECT_TRUE(log_.Contains("SetCurrentScreen: B is destroyed"));
    EXPECT_EQ(screens_->GetCurrentScreen(), a);
    EXPECT_EQ(Stack(), (std::vector<CScreenObject*>{a}));
    Frame();
    EXPECT_EQ(engine_.manager->GetFocus(), a);
    EXPECT_FALSE(a->IsPaused());
}

TEST_F(ScreenManagerTest, AManagerGoneBeforeItsScreensIsNeverCalledAgain)
{
    const auto [a, b] = StackAThenB();
    screens_.reset();
    b->Destroy();
    engine_.manager.reset();
    EXPECT_TRUE(TakeEvents().empty()) << "neither a save nor a focus change";
}

TEST_F(ScreenManagerTest, ScreensGoneBeforeTheManagerSaveButWakeNoScreen)
{
    CRecordingScreen* a = MakeScreen("A");
    CRecordingScreen* b = MakeScreen("B");
    CRecordingScreen* c = MakeScreen("C");
    Frame();
    screens_->SetCurrentScreen(a);
    screens_->SetCurrentScreen(b);
    screens_->SetCurrentScreen(c);
    TakeEvents();
    // The object manager destroys every screen as it goes.
    engine_.manager.reset();
    CEvents events = TakeEvents();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (CEvents{"A saves", "B saves", "C saves"}));
    EXPECT_EQ(screens_->GetCurrentScreen(), nullptr);
    EXPECT_TRUE(Stack().empty());
    screens_.reset();
}

// A screen that is deleted without Destroy (never handed to an object manager) leaves the stack
// unnoticed and is never touched again.
TEST(ScreenManagerWithoutObjectsTest, AScreenDeletedWithoutDestroyLeavesTheStack)
{
    CEvents events;
    CScreenManager screens;
    auto below = std::make_unique<CRecordingScreen>("A", events);
    auto above = std::make_unique<CRecordingScreen>("B", events);
    screens.SetCurrentScreen(below.get());
    screens.SetCurrentScreen(above.get());
    EXPECT_TRUE(events.empty()) << "without an object manager nobody's focus changes";
    above.reset();
    EXPECT_EQ(screens.GetCurrentScreen(), nullptr);
    EXPECT_EQ(screens.GetScreenStack(), (std::vector<CScreenObject*>{below.get()}));
    screens.SetCurrentScreen(below.get());
    EXPECT_EQ(screens.GetScreenStack(), (std::vector<CScreenObject*>{below.get()}));
    below.reset();
    EXPECT_TRUE(screens.GetScreenStack().empty());
}

TEST_F(ScreenManagerTest, ScriptsSetAndReadTheCurrentScreen)
{
    CRecordingScreen* a = MakeScreen("A");
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Lua::Open(L);
    RegisterScriptClasses(L);
    Lua::SetGlobal(L, "screens", screens_.get());
    Lua::SetGlobal(L, "a", static_cast<CScreenObject*>(a));
    RunScript(L, R"lua(
        kind = type(CScreentManager)
        screens:SetCurrentScreen(a)
        current = screens:GetCurrentScreen():GetName()
        screens:SetCurrentScreen(nil)
        none = screens:GetCurrentScreen()
    )lua");
    EXPECT_EQ(GlobalText(L, "kind"), "table");
    EXPECT_EQ(GlobalText(L, "current"), "A");
    EXPECT_EQ(GlobalText(L, "none"), "nil");
    EXPECT_EQ(TakeEvents(), (CEvents{"A gains", "A loses"}));
    Lua::Close(L);
}

} // namespace
