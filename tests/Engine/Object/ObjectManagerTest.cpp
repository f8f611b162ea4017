/*
 * Checks CObjectManager through CProbe objects that log "name:event" entries into the fixture's
 * journal. Frame clears the journal, runs one update pass and one render pass, and returns what
 * was logged; Rendered does the same for a render pass alone. The tests cover when objects join
 * and when destroyed ones are deleted, and ordering by layer, then z, then addition, with
 * inherited layers and optional same-z rotation. They also cover resorting after z or parent
 * changes, stopped and app-inactive rules, the focus stack, and destruction or creation from
 * inside a pass. The manager deletes every object when it goes away.
 */
#include "Engine/Object/ObjectManager.h"

#include "Engine/Object/Object.h"
#include "ObjectProbe.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ZAV {
namespace {

using Test::CLogCapture;
using Test::CProbe;
using Test::CProbeEffector;
using Test::CTestEngine;
using Test::MakeProbe;
using testing::ElementsAre;
using testing::IsEmpty;

class ObjectManager : public testing::Test {
protected:
    CProbe* Make(const std::string& name, CObject* parent = nullptr) { return MakeProbe(journal_, name, parent); }
    CObjectManager& Manager() { return *engine_.manager; }
    // One frame: the update pass, then the render pass; the journal of that frame.
    std::vector<std::string> Frame()
    {
        journal_.clear();
        Manager().Update(0.1f);
        Manager().Render();
        return journal_;
    }
    std::vector<std::string> Rendered()
    {
        journal_.clear();
        Manager().Render();
        return journal_;
    }

    CLogCapture log_;
    // Probes write into the journal until the engine's manager has deleted them.
    std::vector<std::string> journal_;
    // Members are destroyed in reverse order, so engine_ and its manager go before journal_, and
    // the last notes of dying probes still land in a live vector.
    CTestEngine engine_;
};

TEST_F(ObjectManager, AnObjectCreatedAndDestroyedInOneFrameIsNeverUpdatedOrDrawn)
{
    CProbe* gone = Make("gone");
    gone->Destroy();
    EXPECT_THAT(Frame(), IsEmpty());
    // The destroyed object is neither updated nor drawn, but it stays listed after the first
    // update; the second update deletes it.
    EXPECT_EQ(Manager().GetObjects().size(), 1u);
    EXPECT_THAT(Frame(), IsEmpty());
    EXPECT_THAT(Manager().GetObjects(), IsEmpty());
    EXPECT_EQ(CObject::GetLiveCount(), 0u);
}

TEST_F(ObjectManager, LayersComeBeforeZAndInheritedLayersCount)
{
    CProbe* root = Make("root");
    // a and b inherit root's layer 2, so they draw after one on layer 1, even though one's z is
    // 100; within layer 2, the lower z draws first: b at -60, a at -50, then root at 0.
    root->SetLayer(2);
    Make("a", root)->SetZ(-50);
    Make("b", root)->SetZ(-60);
    CProbe* one = Make("one");
    one->SetLayer(1);
    one->SetZ(100);
    // New objects join only at the next pass, so one Frame comes first and then the render order
    // is checked.
    Frame();
    EXPECT_THAT(Rendered(), ElementsAre("one:render", "b:render", "a:render", "root:render"));
}

TEST_F(ObjectManager, EqualObjectsKeepTheirOrderOrTakeTurnsWithTheReorderOption)
{
    Make("1");
    Make("2");
    Make("3");
    Frame();
    EXPECT_THAT(Rendered(), ElementsAre("1:render", "2:render", "3:render"));
    // With the option on, each render moves the first of the equal objects to the end: 1 2 3
    // becomes 2 3 1, then 3 1 2.
    engine_.sameZReorder = true;
    EXPECT_THAT(Rendered(), ElementsAre("2:render", "3:render", "1:render"));
    EXPECT_THAT(Rendered(), ElementsAre("3:render", "1:render", "2:render"));
}

TEST_F(ObjectManager, AnOrderChangeResortsBothLists)
{
    CProbe* a = Make("a");
    Make("b");
    Frame();
    // The z change comes between passes with no update after it, yet the next render and the next
    // update both put a last.
    a->SetZ(1);
    EXPECT_THAT(Rendered(), ElementsAre("b:render", "a:render"));
    journal_.clear();
    Manager().Update(0);
    EXPECT_THAT(journal_, ElementsAre("b:update", "a:update"));
}

// Dragging an item onto another layer: the inherited layer and z change without a z of the
// item's own changing, and both orders follow at once.
TEST_F(ObjectManager, AChangeOfParentResortsBothLists)
{
    struct Case {
        const char* name;
        bool startsUnderTop;
        std::function<void(CObject& item, CObject& top)> move;
        std::vector<std::string> drawn;
    };
    const std::vector<std::string> itemFirst = {"item:render", "mid:render", "top:render"};
    const std::vector<std::string> itemLast = {"mid:render", "top:render", "item:render"};
    // item has z 1 on layer 0, mid is on layer 1 and top on layer 2. Under top, item takes layer 2
    // and draws last; detached, it drops back to layer 0 and draws first.
    const Case cases[] = {
        {"AttachToDirectly", false, [](CObject& item, CObject& top) { item.AttachToDirectly(&top); }, itemLast},
        {"AttachInPlace", false, [](CObject& item, CObject& top) { item.AttachInPlace(&top); }, itemLast},
        {"Detach", true, [](CObject& item, CObject&) { item.Detach(); }, itemFirst},
        {"DetachInPlace", true, [](CObject& item, CObject&) { item.DetachInPlace(); }, itemFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbe* item = Make("item");
        item->SetZ(1);
        CProbe* mid = Make("mid");
        mid->SetLayer(1);
        CProbe* top = Make("top");
        top->SetLayer(2);
        if (c.startsUnderTop)
            item->AttachToDirectly(top);
        Frame();
        // Checking that the starting order differs proves the move itself caused the new order.
        EXPECT_THAT(Rendered(), testing::Not(testing::ElementsAreArray(c.drawn)));
        c.move(*item, *top);
        EXPECT_THAT(Rendered(), testing::ElementsAreArray(c.drawn));
        journal_.clear();
        Manager().Update(0);
        std::vector<std::string> updated;
        // The expected update order is the draw order with each event name swapped for "update".
        for (const std::string& drawn : c.drawn)
            updated.push_back(drawn.substr(0, drawn.find(':')) + ":update");
        EXPECT_THAT(journal_, testing::ElementsAreArray(updated));
        // The probes are destroyed and a frame is run, so they are not updated or drawn in the
        // next case.
        for (CProbe* probe : {item, mid, top})
            probe->Destroy();
        Frame();
    }
}

TEST_F(ObjectManager, InvisibleInSightObjectsAreUpdatedButNotDrawn)
{
    // Zero opacity, zero height and Hide each stop the draw, but all three are still updated.
    Make("faded")->SetOpacity(0);
    Make("flat")->SetScaleY(0);
    Make("hidden")->Hide();
    EXPECT_THAT(Frame(), ElementsAre("faded:update", "flat:update", "hidden:update"));
}

TEST_F(ObjectManager, AStoppedChildRunsItsEffectorsOnlyAndAStoppedRootNothing)
{
    CProbe* root = Make("root");
    CProbe* child = Make("child", root);
    int childSteps = 0;
    int rootSteps = 0;
    child->AddEffector(std::make_unique<CProbeEffector>(child, [&](CProbeEffector&) { ++childSteps; }));
    root->AddEffector(std::make_unique<CProbeEffector>(root, [&](CProbeEffector&) { ++rootSteps; }));
    Frame();
    // Stopped, the child gets no update, but its effector still steps: once in the first frame and
    // once here, 2 in all.
    child->Stop();
    journal_.clear();
    Manager().Update(0.1f);
    EXPECT_THAT(journal_, ElementsAre("root:update"));
    EXPECT_EQ(childSteps, 2);
    // A stopped root stops its whole subtree: neither effector steps again, and both counts stay
    // at 2.
    root->Stop();
    journal_.clear();
    Manager().Update(0.1f);
    EXPECT_THAT(journal_, IsEmpty());
    EXPECT_EQ(childSteps, 2);
    EXPECT_EQ(rootSteps, 2);
}

TEST_F(ObjectManager, WhileTheAppIsInactiveOnlyFlaggedSubtreesAreUpdatedAndInactiveObjectsNever)
{
    CProbe* keeps = Make("keeps");
    keeps->SetUpdatedWhenAppInactive(true);
    Make("child", keeps);
    Make("other");
    Make("off")->SetActive(false);
    Frame();
    engine_.runState = IEngineServices::kRunStateInactive;
    journal_.clear();
    Manager().Update(0.1f);
    // While inactive, only the flagged object and its child are updated; "off" appears in neither
    // pass.
    EXPECT_THAT(journal_, ElementsAre("keeps:update", "child:update"));
    engine_.runState = IEngineServices::kRunStateRunning;
    journal_.clear();
    Manager().Update(0.1f);
    EXPECT_THAT(journal_, ElementsAre("keeps:update", "child:update", "other:update"));
}

TEST_F(ObjectManager, FocusStackNotifiesTheTopOnly)
{
    CProbe* a = Make("a");
    CProbe* b = Make("b");
    journal_.clear();
    Manager().SetFocus(a);
    // Pushing b takes focus from a, which is notified, before b gains it.
    Manager().SetFocus(b);
    EXPECT_THAT(journal_, ElementsAre("a:focus+", "a:focus-", "b:focus+"));
    EXPECT_FALSE(log_.Contains("Attempt to set focus"));
    journal_.clear();
    // a is not on top, so removing it notifies nobody; b is removed next and loses focus, and with
    // a already gone the stack is empty.
    Manager().RemoveFromFocusStack(a);
    EXPECT_THAT(journal_, IsEmpty());
    Manager().RemoveFromFocusStack(b);
    EXPECT_THAT(journal_, ElementsAre("b:focus-"));
    EXPECT_EQ(Manager().GetFocus(), nullptr);
}

TEST_F(ObjectManager, FocusOnAnObjectOutsideTheManagerIsReportedAndPushed)
{
    std::vector<std::string> journal;
    CProbe stray(&journal);
    Manager().SetFocus(&stray);
    EXPECT_TRUE(log_.Contains("Attempt to set focus to the object that is not in CObjectManager."));
    EXPECT_EQ(Manager().GetFocus(), &stray);
    // The stray probe lives on the test's stack, so it is taken off the focus stack before it goes
    // out of scope.
    Manager().RemoveFromFocusStack(&stray);
}

TEST_F(ObjectManager, DeletingTheFocusedObjectHandsTheFocusDownAndLeavesNoCopyOnTheStack)
{
    CProbe* below = Make("below");
    CProbe* top = Make("top");
    Frame();
    Manager().SetFocus(below);
    Manager().SetFocus(top);
    Manager().SetFocus(below);
    Manager().SetFocus(top);
    below->Destroy();
    top->Destroy();
    CProbe* survivor = Make("survivor");
    Manager().SetFocus(survivor);
    // The stack now holds below, top, below, top, survivor and top again; the update drops every
    // entry of a dead object, repeats included, and the focused top is told first.
    Manager().SetFocus(top);
    journal_.clear();
    Manager().Update(0);
    EXPECT_THAT(Manager().GetFocusStack(), ElementsAre(survivor));
    EXPECT_EQ(journal_.front(), "top:focus-");
    EXPECT_EQ(journal_.back(), "survivor:update");
}

// Destruction only marks: whoever destroys whom from inside an update or a draw, nothing freed is
// touched before the next pass deletes it (this test runs under AddressSanitizer in CI).
TEST_F(ObjectManager, ObjectsDestroyedFromInsideUpdatesAndDrawsAreDeletedSafelyLater)
{
    CProbe* parent = Make("parent");
    CProbe* self = Make("self", parent);
    CProbe* sibling = Make("sibling", parent);
    CProbe* victim = Make("victim");
    CProbe* last = Make("last");
    Frame();
    bool firstFrame = true;
    // In the first frame, parent destroys sibling before its turn, self destroys itself in its own
    // update, and last destroys victim while drawing after victim has already drawn.
    parent->onUpdate = [&] {
        if (firstFrame)
            sibling->Destroy();
    };
    self->onUpdate = [&] { self->Destroy(); };
    last->onRender = [&] {
        if (firstFrame)
            victim->Destroy();
        firstFrame = false;
    };
    // Objects destroyed during the update are skipped for the rest of the frame, and victim,
    // destroyed after it drew, is skipped by nothing.
    std::vector<std::string> frame = Frame();
    EXPECT_THAT(frame,
                ElementsAre("parent:update", "sibling:destroy", "self:update", "self:destroy", "victim:update",
                            "last:update", "parent:render", "victim:render", "last:render", "victim:destroy"));
    EXPECT_THAT(Frame(), ElementsAre("parent:update", "last:update", "parent:render", "last:render"));
    EXPECT_EQ(Manager().GetObjects().size(), 2u);
    // Deleting the destroyed children also removes them from their parent's list.
    EXPECT_THAT(parent->GetChildren(), IsEmpty());
}

// The update looks for the dead only after a destruction; one destroyed while the dead are being
// deleted (here by the focus handed away from a dying object) still goes at the next update.
TEST_F(ObjectManager, AnObjectDestroyedWhileTheDeadAreDeletedGoesAtTheNextUpdate)
{
    CProbe* focused = Make("focused");
    CProbe* bystander = Make("bystander");
    Make("survivor");
    Frame();
    Manager().SetFocus(focused);
    // The focused object's deletion in the next update fires focus-lost, which destroys bystander
    // mid-sweep. bystander is then neither updated nor drawn but is still listed (2 objects) until
    // the update after.
    focused->onFocusLost = [&] { bystander->Destroy(); };
    focused->Destroy();
    EXPECT_THAT(Frame(), ElementsAre("focused:focus-", "bystander:destroy", "survivor:update", "survivor:render"));
    EXPECT_EQ(Manager().GetObjects().size(), 2u);
    EXPECT_THAT(Frame(), ElementsAre("survivor:update", "survivor:render"));
    EXPECT_EQ(Manager().GetObjects().size(), 1u);
    EXPECT_EQ(CObject::GetLiveCount(), 1u);
}

TEST_F(ObjectManager, ADrawThatHidesOrDestroysAnotherNeitherSkipsNorRepeatsTheRest)
{
    CProbe* first = Make("first");
    CProbe* hidden = Make("hidden");
    CProbe* destroyed = Make("destroyed");
    Make("fourth");
    Make("fifth");
    Frame();
    // While first draws, it hides one object, destroys another and makes a third. The rest of the
    // pass skips the first two and does not draw the new one.
    first->onRender = [&] {
        hidden->Hide();
        destroyed->Destroy();
        Make("late");
    };
    EXPECT_THAT(Rendered(), ElementsAre("first:render", "destroyed:destroy", "fourth:render", "fifth:render"));
    first->onRender = nullptr;
    // In the next frame, hidden is updated but not drawn, destroyed is gone, and late joins both
    // passes.
    EXPECT_THAT(Frame(),
                ElementsAre("first:update", "hidden:update", "fourth:update", "fifth:update", "late:update",
                            "first:render", "fourth:render", "fifth:render", "late:render"));
}

TEST_F(ObjectManager, ObjectsAddedDuringAPassWaitForTheNextOne)
{
    CProbe* maker = Make("maker");
    Frame();
    bool made = false;
    // The object made during this update is neither updated nor drawn until the following frame.
    maker->onUpdate = [&] {
        if (!made)
            Make("new");
        made = true;
    };
    EXPECT_THAT(Frame(), ElementsAre("maker:update", "maker:render"));
    EXPECT_THAT(Frame(), ElementsAre("maker:update", "new:update", "maker:render", "new:render"));
}

TEST_F(ObjectManager, AppFocusNotificationsReachEveryObjectAndTheTopRegainsFocus)
{
    struct CFocusCounter : CProbe {
        using CProbe::CProbe;
        void OnAppFocusLost() override { ++lost; }
        void OnAppFocusGained() override { ++gained; }
        int lost = 0;
        int gained = 0;
    };
    auto* a = ManageNewObject(std::make_unique<CFocusCounter>(&journal_));
    auto* b = ManageNewObject(std::make_unique<CFocusCounter>(&journal_));
    b->SetName("b");
    Frame();
    Manager().SetFocus(b);
    Manager().NotifyAppFocusLost();
    journal_.clear();
    // The journal is cleared after the loss, so only the regain is checked; it also gives focus
    // back to b, the top of the stack.
    Manager().NotifyAppFocusGained();
    EXPECT_EQ(a->lost + b->lost, 2);
    EXPECT_EQ(a->gained + b->gained, 2);
    EXPECT_THAT(journal_, ElementsAre("b:focus+"));
}

TEST_F(ObjectManager, TheManagerDeletesEveryObjectWithItself)
{
    Make("a");
    Frame();
    // b has not yet joined a pass, but resetting the manager still deletes it along with a.
    Make("b", nullptr);
    engine_.manager.reset();
    EXPECT_EQ(CObject::GetLiveCount(), 0u);
}

} // namespace
} // namespace ZAV
