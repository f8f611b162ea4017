/*
 * Checks the object tree rules: attaching and detaching, pause and clip inheritance, visibility
 * and the render list, values read from ancestors, naming, clamping of bad input, destruction,
 * named properties and effectors. Probes from MakeProbe write notifications such as
 * "child:attached" into the journal, so tests can check both what changed and which events fired,
 * in order. Pass runs one manager update, which moves pending objects into the manager and its
 * render list, and on a second pass deletes destroyed ones. ErrorCount counts "Error:" lines in
 * the captured log, so tests can check that a call logs exactly one error or none.
 */
#include "Engine/Object/Object.h"
#include "Engine/Object/ObjectManager.h"
#include "ObjectProbe.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ZAV {
namespace {

using Test::CLogCapture;
using Test::CProbe;
using Test::CProbeEffector;
using Test::CTestEngine;
using Test::MakeProbe;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class ObjectTree : public testing::Test {
protected:
    CProbe* Make(const std::string& name, CObject* parent = nullptr) { return MakeProbe(journal_, name, parent); }
    // One update pass: pending objects join the manager and its render list.
    void Pass() { engine_.manager->Update(0.0f); }
    // Linear search of the render list; lists in these tests are short.
    bool InRenderList(const CObject* object) const
    {
        const auto& list = engine_.manager->GetRenderList();
        return std::find(list.begin(), list.end(), object) != list.end();
    }
    std::size_t ErrorCount() const
    {
        std::size_t count = 0;
        // Counts whole lines, so one message shows as one error even if the log holds other text.
        for (const std::string& line : ZAV::Test::LogLines(log_.Text()))
            count += line.find("Error:") != std::string::npos;
        return count;
    }

    CLogCapture log_;
    // Probes write into the journal until the engine's manager has deleted them.
    std::vector<std::string> journal_;
    CTestEngine engine_;
};

TEST_F(ObjectTree, AttachIsRefusedForNoneSelfCurrentParentAndDescendants)
{
    CProbe* root = Make("root");
    CProbe* child = Make("child", root);
    CProbe* grandchild = Make("grandchild", child);
    journal_.clear();
    // The targets are none, self, the current parent and a descendant; none of them may change the
    // tree. An empty journal shows that no event fired.
    for (CObject* target : {static_cast<CObject*>(nullptr), static_cast<CObject*>(child),
                            static_cast<CObject*>(root), static_cast<CObject*>(grandchild)})
        child->AttachToDirectly(target);
    // Attaching the root under its own grandchild would make a cycle and is refused as well.
    root->AttachToDirectly(grandchild);
    EXPECT_EQ(child->GetParent(), root);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_THAT(root->GetChildren(), ElementsAre(child));
    EXPECT_THAT(journal_, IsEmpty());
}

TEST_F(ObjectTree, PauseChangesOnlyWhenTheAttachChangesThePausedState)
{
    CProbe* stoppedA = Make("a");
    CProbe* stoppedB = Make("b");
    CProbe* child = Make("child");
    stoppedA->Stop();
    stoppedB->Stop();
    journal_.clear();
    // Moving under a stopped parent pauses the child. Moving to another stopped parent leaves it
    // paused, so only "attached" fires.
    child->AttachToDirectly(stoppedA);
    EXPECT_THAT(journal_, ElementsAre("child:attached", "child:paused"));
    journal_.clear();
    child->AttachToDirectly(stoppedB);
    EXPECT_THAT(journal_, ElementsAre("child:attached"));
    EXPECT_TRUE(child->IsPaused());
}

TEST_F(ObjectTree, AChildTakesItsParentsClipRectangleOrLosesItsOwn)
{
    CProbe* clipped = Make("clipped");
    CProbe* plain = Make("plain");
    CProbe* child = Make("child");
    CProbe* grandchild = Make("grandchild", child);
    // The clip takes x, y, width and height, so x2 = 10 + 30 = 40 and y2 = 20 + 40 = 60. The
    // grandchild gets the clip two levels down.
    clipped->SetClippingRect(10, 20, 30, 40);
    child->AttachToDirectly(clipped);
    EXPECT_TRUE(grandchild->IsClippingSet());
    EXPECT_EQ(grandchild->GetClippingRect().x2, 40.0f);
    EXPECT_EQ(grandchild->GetClippingRect().y2, 60.0f);
    // Moving under an unclipped parent drops the clip from the whole moved subtree.
    child->AttachToDirectly(plain);
    EXPECT_FALSE(child->IsClippingSet());
    EXPECT_FALSE(grandchild->IsClippingSet());
}

TEST_F(ObjectTree, HidingAParentTakesItsSubtreeOutOfTheRenderListAndShowBringsBackOnlyTheShowable)
{
    CProbe* root = Make("root");
    CProbe* shown = Make("shown", root);
    CProbe* invisible = Make("invisible", root);
    CProbe* selfHidden = Make("selfHidden", root);
    CProbe* under = Make("under", selfHidden);
    invisible->SetVisible(false);
    selfHidden->Hide();
    Pass();
    EXPECT_TRUE(InRenderList(shown));
    root->Hide();
    for (CObject* object : {static_cast<CObject*>(root), static_cast<CObject*>(shown)}) {
        EXPECT_FALSE(object->IsVisible());
        EXPECT_FALSE(InRenderList(object));
    }
    // Show brings back only root and shown. invisible has its own visibility off, and selfHidden
    // keeps its own Hide, which also keeps under out, leaving 2 entries.
    root->Show();
    EXPECT_TRUE(InRenderList(root));
    EXPECT_TRUE(InRenderList(shown));
    EXPECT_FALSE(InRenderList(invisible));
    EXPECT_FALSE(InRenderList(selfHidden));
    EXPECT_FALSE(InRenderList(under));
    EXPECT_EQ(engine_.manager->GetRenderList().size(), 2u);
}

TEST_F(ObjectTree, DetachAloneLeavesTheRenderStateAsItWas)
{
    CProbe* root = Make("root");
    CProbe* child = Make("child", root);
    Pass();
    root->Hide();
    // Detaching doesn't recompute render state: the child reads visible yet stays out of the list
    // until UpdateRenderState is called.
    child->Detach();
    EXPECT_TRUE(child->IsVisible());
    EXPECT_FALSE(InRenderList(child));
    child->UpdateRenderState();
    EXPECT_TRUE(InRenderList(child));
}

TEST_F(ObjectTree, DerivedStatesLookUpTheTreeAsFarAsEachRuleSays)
{
    CProbe* top = Make("top");
    CProbe* middle = Make("middle", top);
    CProbe* bottom = Make("bottom", middle);
    // Input acceptance is read from the parent only: middle is refused, but bottom, two levels
    // down, still accepts.
    top->SetAcceptUserInput(false);
    EXPECT_TRUE(bottom->IsAcceptUserInput());
    EXPECT_FALSE(middle->IsAcceptUserInput());

    // With no layer set the bottom reads 0. A layer set higher up reaches it, and middle's layer
    // takes precedence over top's.
    EXPECT_EQ(bottom->GetLayer(), 0.0f);
    top->SetLayer(5);
    EXPECT_EQ(bottom->GetLayer(), 5.0f);
    middle->SetLayer(3);
    EXPECT_EQ(bottom->GetLayer(), 3.0f);

    top->SetUpdatedWhenAppInactive(true);
    EXPECT_TRUE(bottom->IsUpdatedWhenAppInactive());
}

TEST_F(ObjectTree, FullNameJoinsTheLabelsFromTheRoot)
{
    // Empty labels print as [EMPTY], at the root and at a leaf alike.
    CProbe* root = Make("");
    CProbe* menu = Make("menu", root);
    CProbe* leaf = Make("", menu);
    EXPECT_EQ(leaf->GetFullName(), "[EMPTY].menu.[EMPTY]");
}

TEST_F(ObjectTree, ANameWithABlankIsStoredWithOneErrorLine)
{
    CProbe* object = Make("plain");
    // A blank in the name is reported with exactly one error line, but the name is still stored
    // unchanged.
    object->SetName("a b");
    EXPECT_EQ(object->GetName(), "a b");
    EXPECT_EQ(ErrorCount(), 1u);
    EXPECT_TRUE(log_.Contains("a b - name contains space(s)."));
}

TEST_F(ObjectTree, OpacityIsKeptBetweenZeroAndOne)
{
    struct Case {
        float given;
        float stored;
    };
    CProbe* object = Make("object");
    // Values outside 0 to 1 are clamped, and NaN is stored as 0.
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        object->SetOpacity(c.given);
        EXPECT_EQ(object->GetOpacity(), c.stored) << c.given;
    }
}

TEST_F(ObjectTree, NonFiniteZOrLayerIsReplacedByZeroWithAnErrorLine)
{
    CProbe* object = Make("object");
    object->SetZ(4);
    object->SetLayer(2);
    // Each non-finite value resets the field to 0 rather than keeping the previous 4 or 2, with
    // one error line each.
    object->SetZ(std::numeric_limits<float>::quiet_NaN());
    object->SetLayer(std::numeric_limits<float>::infinity());
    EXPECT_EQ(object->GetZ(), 0.0f);
    EXPECT_EQ(object->GetLayer(), 0.0f);
    EXPECT_EQ(ErrorCount(), 2u);
}

TEST_F(ObjectTree, SettersNotifyOnlyRealChanges)
{
    CProbe* object = Make("object");
    journal_.clear();
    // All three calls repeat the current value, so nothing is notified; SetScaleXY reports one
    // "scale" event for a real change.
    object->SetX(0);
    object->SetXY(0, 0);
    object->SetScale(1);
    EXPECT_THAT(journal_, IsEmpty());
    object->SetXY(1, 0);
    object->SetScaleXY(2, 1);
    EXPECT_THAT(journal_, ElementsAre("object:position", "object:scale"));
}

TEST_F(ObjectTree, DestroyChildrenGoesFromTheLastChild)
{
    CProbe* root = Make("root");
    std::vector<CObject*> children = {Make("1", root), Make("2", root), Make("3", root)};
    journal_.clear();
    // Children are destroyed from the back, and each is detached as it goes, so the root ends with
    // no children.
    root->DestroyChildren();
    EXPECT_THAT(journal_, ElementsAre("3:destroy", "2:destroy", "1:destroy"));
    EXPECT_THAT(root->GetChildren(), IsEmpty());
    for (CObject* child : children) {
        EXPECT_TRUE(child->IsDestroyed());
        EXPECT_EQ(child->GetParent(), nullptr);
    }
}

TEST_F(ObjectTree, GoChildrenRestartsOnlyTheChildrenThatWereRunningAndStillBelong)
{
    CProbe* root = Make("root");
    CProbe* running = Make("running", root);
    CProbe* stopped = Make("stopped", root);
    CProbe* leaving = Make("leaving", root);
    CProbe* other = Make("other");
    // stopped was paused on its own before StopChildren, so GoChildren leaves it paused. leaving
    // moved to another parent, so it is not reached either.
    stopped->Stop();
    root->StopChildren();
    EXPECT_TRUE(running->IsPaused());
    EXPECT_TRUE(leaving->IsPaused());
    leaving->AttachToDirectly(other);
    root->GoChildren();
    EXPECT_FALSE(running->IsPaused());
    EXPECT_TRUE(stopped->IsPaused());
    EXPECT_TRUE(leaving->IsPaused());
}

// A stopped child destroyed and deleted before GoChildren must not be reached.
TEST_F(ObjectTree, AStoppedChildDeletedBeforeGoChildrenIsNotReached)
{
    CProbe* root = Make("root");
    CProbe* child = Make("child", root);
    // The first pass registers both objects, so the later pass can delete the destroyed child.
    Pass();
    root->StopChildren();
    child->Destroy();
    Pass();
    // GoChildren must not touch the deleted child; only root remains.
    root->GoChildren();
    EXPECT_EQ(engine_.manager->GetObjects().size(), 1u);
}

TEST_F(ObjectTree, AttachingToADestroyedParentIsRefused)
{
    CProbe* parent = Make("parent");
    CProbe* child = Make("child");
    // A destroyed object can be neither a parent nor a child, and each refusal names both objects
    // in the log.
    parent->Destroy();
    child->AttachToDirectly(parent);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_TRUE(log_.Contains("can't attach to destroyed object parent"));
    CProbe* other = Make("other");
    parent->AttachToDirectly(other);
    EXPECT_THAT(other->GetChildren(), IsEmpty());
    EXPECT_TRUE(log_.Contains("parent - can't attach a destroyed object to other"));
    Pass();
    Pass();
    // After two passes the destroyed parent is deleted, leaving child and other.
    EXPECT_EQ(engine_.manager->GetObjects().size(), 2u);
}

TEST_F(ObjectTree, DestroyDetachesMarksTheSubtreeAndDropsTheEffectors)
{
    CProbe* root = Make("root");
    CProbe* object = Make("object", root);
    CProbe* child = Make("child", object);
    object->CreateEffector();
    // Destroy detaches the object from its parent, marks its subtree destroyed and drops its
    // effectors. A second call adds no error line.
    object->Destroy();
    EXPECT_EQ(object->GetParent(), nullptr);
    EXPECT_THAT(root->GetChildren(), IsEmpty());
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_EQ(object->GetEffectorCount(), 0u);
    object->Destroy();
    EXPECT_TRUE(object->IsDestroyed());
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(ObjectTree, NamedPropertiesReadMissingKeysAsEmptyAndReportRemovingThem)
{
    CProbe* object = Make("object");
    object->SetProperty("key", "one");
    // Setting an existing key overwrites it, and a missing key reads as an empty string.
    object->SetProperty("key", "two");
    EXPECT_EQ(object->GetProperty("key"), "two");
    EXPECT_EQ(object->GetProperty("missing"), "");
    EXPECT_TRUE(object->HasProperty("key"));
    EXPECT_EQ(ErrorCount(), 0u);
    object->RemoveProperty("key");
    // Only the second remove, of a key already gone, logs an error line.
    object->RemoveProperty("key");
    EXPECT_FALSE(object->HasProperty("key"));
    EXPECT_TRUE(log_.Contains("Trying to remove property that doesn't exists - key"));
    EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(ObjectTree, HideCompletelyPutsTheObjectOutOfSightAndPlay)
{
    CProbe* object = Make("object");
    Pass();
    // Layer -100, Z -100000, zero scale and zero opacity are set as plain values, along with
    // hidden, paused, inactive and no input, and the object leaves the render list.
    object->HideCompletely();
    EXPECT_EQ(object->GetLayer(), -100.0f);
    EXPECT_EQ(object->GetZ(), -100000.0f);
    EXPECT_EQ(object->GetScaleX(), 0.0f);
    EXPECT_EQ(object->GetScaleY(), 0.0f);
    EXPECT_EQ(object->GetOpacity(), 0.0f);
    EXPECT_TRUE(object->IsHidden());
    EXPECT_TRUE(object->IsPaused());
    EXPECT_FALSE(object->IsActive());
    EXPECT_FALSE(object->IsAcceptUserInput());
    EXPECT_FALSE(InRenderList(object));
}

TEST_F(ObjectTree, EffectorsThatDestroyThemselvesOrOthersDuringThePassAreSafe)
{
    CProbe* object = Make("object");
    std::vector<std::string> ran;
    auto add = [&](const char* name, std::function<void(CProbeEffector&)> step) {
        CEffector* effector = object->AddEffector(std::make_unique<CProbeEffector>(object, std::move(step)));
        effector->SetName(name);
        return effector;
    };
    // first removes itself while running, second removes third before it runs, and fourth clears
    // everything and adds a fresh effector. The loop must survive each of these; the new effector
    // does not run in this update.
    add("first", [&](CProbeEffector& self) {
        ran.push_back("first");
        self.GetParent()->DestroyEffector(&self);
    });
    add("second", [&](CProbeEffector&) {
        ran.push_back("second");
        object->DestroyEffector("third");
    });
    add("third", [&](CProbeEffector&) { ran.push_back("third"); });
    add("fourth", [&](CProbeEffector&) {
        ran.push_back("fourth");
        object->DestroyEffectors();
        object->CreateEffector();
    });
    object->UpdateEffectors(0.1f);
    EXPECT_THAT(ran, ElementsAre("first", "second", "fourth"));
    EXPECT_EQ(object->GetEffectorCount(), 1u);
}

TEST_F(ObjectTree, EffectorLookupsAndPropertyIndexChecks)
{
    CProbe* object = Make("object");
    CEffector* effector = object->CreateEffector();
    effector->SetName("move");
    EXPECT_EQ(object->GetEffector("move"), effector);
    EXPECT_TRUE(object->IsEffectorExists("move"));
    // A missing name gives null and logs the name and the object.
    EXPECT_EQ(object->GetEffector("spin"), nullptr);
    EXPECT_TRUE(log_.Contains("spin - effector hasn't been created for object object"));
    object->EraseEffectorsPropertyKeys(PROPERTY_SCALE_Y);
    EXPECT_EQ(ErrorCount(), 1u);
    // Each of these two indices adds one error line, taking the count from 1 to 3.
    object->EraseEffectorsPropertyKeys(7);
    object->EraseEffectorsPropertyKeys(-1);
    EXPECT_EQ(ErrorCount(), 3u);
    object->DestroyEffector("move");
    EXPECT_FALSE(object->IsEffectorExists("move"));
}

TEST_F(ObjectTree, AssignClippingRectWithoutASourceIsAFailedCheck)
{
    CProbe* object = Make("object");
    object->SetClippingRect(1, 2, 3, 4);
    // A null source leaves the existing clip untouched and is logged as a failed assertion, not a
    // crash.
    object->AssignClippingRect(nullptr);
    EXPECT_TRUE(object->IsClippingSet());
    EXPECT_TRUE(log_.Contains("Assertion failed: (sourceObject)"));
}

} // namespace
} // namespace ZAV
