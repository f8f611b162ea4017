/*
 * Tests CAEComposition directly over the test engine: the fixture makes layers, attaches managed
 * compositions to the object tree and counts error lines in the captured log. Each test advances
 * time with Frame and checks the composition's time, pause and end state, the layers' animated
 * values, and what was drawn through the quads recorded by nre_. Further cases cover the refusal
 * of bad speeds, durations and times, parent links made at Play, the layers AddLayer refuses,
 * full-name lookup through nested compositions, and a layer removed by a fake movie's action in
 * the middle of the walk over the layers.
 */
#include "Engine/AE/AEComposition.h"

#include "AETestRig.h"
#include "FakeLayerMovie.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace ZAV {
namespace {

using Test::CFakeLayerMovie;

class AECompositionTest : public Test::AETest {
protected:
    // A layer moving along X from 0 to 100 over two seconds.
    CAELayer* MovingLayer(const std::string& name)
    {
        // AddKey takes property, time and value, so x = 50 × t for t in [0, 2].
        CAELayer* layer = Layer(name);
        layer->GetEffector()->AddKey(PROPERTY_X, 0, 0);
        layer->GetEffector()->AddKey(PROPERTY_X, 2, 100);
        return layer;
    }
    // Counts every error line logged since the test began, so the expected counts are cumulative.
    std::size_t Errors() const { return ZAV::Test::ErrorLineCount(log_.Text()); }
};

TEST_F(AECompositionTest, DurationThreeAtSpeedTwoEndsAfterOneAndAHalfSeconds)
{
    CAEComposition* composition = ManagedComposition();
    composition->AddLayer(MovingLayer("a"));
    composition->SetDuration(3);
    composition->SetSpeed(2);
    composition->SetDestroysOnEnd(false);
    // Playing time is duration over speed: 3 / 2 = 1.5.
    EXPECT_EQ(composition->GetPlayingTime(), 1.5f);
    composition->Play();
    // Five frames of 0.25 s at speed 2 reach composition time 2.5, still short of 3.
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.25f);
    EXPECT_EQ(composition->GetCurrentTime(), 2.5f);
    EXPECT_FALSE(composition->IsPaused());
    // The sixth frame reaches 3; not destroyed on end, the composition stays paused there.
    Frame(0.25f);
    EXPECT_EQ(composition->GetCurrentTime(), 3.0f);
    EXPECT_TRUE(composition->IsPaused());
    // The layer's effector was stretched to the composition's duration and ran at its speed.
    EXPECT_EQ(composition->GetLayerByName("a")->GetEffector()->GetTotalTime(), 3.0f);
    // The stretched effector's x keys reach 100 at its end.
    EXPECT_EQ(composition->GetLayerByName("a")->GetX(), 100.0f);
}

TEST_F(AECompositionTest, WithoutADurationTheTimeStandsButTheLayersAnimate)
{
    CAEComposition* composition = ManagedComposition();
    composition->AddLayer(MovingLayer("a"));
    composition->Play();
    // Forty frames of 0.25 s are 10 s, far past the layer's two seconds of keys.
    for (int frame = 0; frame < 40; ++frame)
        Frame(0.25f);
    EXPECT_EQ(composition->GetCurrentTime(), 0.0f);
    EXPECT_FALSE(composition->IsPaused());
    EXPECT_FALSE(composition->IsDestroyed());
    EXPECT_EQ(composition->GetLayerByName("a")->GetX(), 100.0f);
}

TEST_F(AECompositionTest, ALoopingCompositionRestartsEveryLayer)
{
    CAEComposition* composition = ManagedComposition();
    CAELayer* first = MovingLayer("first");
    CAELayer* second = MovingLayer("second");
    // Starts the second layer halfway, at x 50, so the check after Play shows the reset.
    second->GetEffector()->SetCurrentTime(1.0f);
    composition->AddLayer(first);
    composition->AddLayer(second);
    composition->SetDuration(2);
    composition->SetCyclic(true);
    composition->Play();
    EXPECT_EQ(second->GetX(), 0.0f); // Play put it back at its start
    Frame(0.0f);
    // After 1.5 s the first layer is at 50 × 1.5 = 75.
    Frame(1.5f);
    EXPECT_EQ(first->GetX(), 75.0f);
    Frame(0.5f); // the end: both start again
    EXPECT_EQ(composition->GetCurrentTime(), 0.0f);
    for (CAELayer* layer : {first, second}) {
        EXPECT_EQ(layer->GetEffector()->GetCurrentTime(), 0.0f) << layer->GetName();
        EXPECT_EQ(layer->GetX(), 0.0f) << layer->GetName();
        EXPECT_FALSE(layer->GetEffector()->IsStopped()) << layer->GetName();
    }
    Frame(0.5f);
    // Half a second into the second cycle: 50 × 0.5 = 25.
    EXPECT_EQ(first->GetX(), 25.0f);
    EXPECT_FALSE(composition->IsDestroyed());
    EXPECT_FALSE(composition->IsPaused());
}

TEST_F(AECompositionTest, ALayerIsDrawnOnlyInsideItsVisibleSegment)
{
    CAEComposition* composition = ManagedComposition();
    CAELayer* layer = Layer("flash", 8, 4);
    layer->SetXY(10, 20);
    layer->GetEffector()->SetLifeTime(0, 3);
    layer->GetEffector()->SetVisibleSegment(1, 2);
    composition->AddLayer(layer);
    composition->SetDuration(3);
    composition->Play();
    Frame(0.0f);
    const struct {
        float dt;
        bool drawn;
    } steps[] = {{0.5f, false}, {0.49f, false}, {0.02f, true}, {0.5f, true},
                 {0.47f, true}, {0.04f, false}, {0.25f, false}};
    float time = 0.0f;
    for (const auto& step : steps) {
        Frame(step.dt);
        time += step.dt;
        EXPECT_EQ(nre_.quads.size(), step.drawn ? 1u : 0u) << "at " << time;
        if (step.drawn && !nre_.quads.empty()) {
            // The quad starts at the layer's x 10 and its opposite corner sits at y 20 + height 4
            // = 24.
            EXPECT_EQ(nre_.quads[0].v[0].x, 10.0f);
            EXPECT_EQ(nre_.quads[0].v[2].y, 24.0f);
        }
    }
}

TEST_F(AECompositionTest, TheFirstLayerAddedIsDrawnOnTop)
{
    CAEComposition* composition = ManagedComposition();
    CAELayer* top = Layer("top", 8, 4);
    CAELayer* bottom = Layer("bottom", 16, 4);
    composition->AddLayer(top);
    composition->AddLayer(bottom);
    composition->Play();
    Frame(0.1f);
    ASSERT_EQ(nre_.quads.size(), 2u);
    // Quads are recorded in draw order: the later-added 16-wide layer comes first, so the
    // first-added 8-wide one is drawn over it.
    EXPECT_EQ(nre_.quads[0].v[1].x, 16.0f);
    EXPECT_EQ(nre_.quads[1].v[1].x, 8.0f);
}

TEST_F(AECompositionTest, AnEndWithoutDestructionLeavesItPausedAndHidden)
{
    CAEComposition* composition = ManagedComposition();
    composition->AddLayer(Layer("a"));
    composition->SetDuration(1);
    composition->SetDestroysOnEnd(false);
    composition->SetVisibleOnEnd(false);
    composition->Play();
    Frame(0.0f);
    Frame(1.0f);
    // Ending with SetVisibleOnEnd(false) hides the composition, so the end frame draws no quad.
    EXPECT_TRUE(nre_.quads.empty());
    EXPECT_TRUE(composition->IsPaused());
    EXPECT_FALSE(composition->IsVisible());
    // A further frame does not remove the layer or destroy the composition.
    Frame(1.0f);
    EXPECT_EQ(composition->GetLayerCount(), 1u);
    EXPECT_FALSE(composition->IsDestroyed());
}

TEST_F(AECompositionTest, AnEndWithDestructionRemovesItFromTheTree)
{
    CAEComposition* composition = ManagedComposition();
    composition->AddLayer(Layer("a"));
    composition->SetDuration(1);
    composition->Play();
    Frame(0.0f);
    Frame(1.0f);
    EXPECT_TRUE(composition->IsDestroyed());
    // The destroyed composition is deleted at the next frame, leaving only the root in the
    // manager.
    Frame(0.0f);
    EXPECT_EQ(engine_.manager->GetObjects().size(), 1u); // the root alone
}

TEST_F(AECompositionTest, PauseFreezesItAndResumeContinuesOrRestarts)
{
    CAEComposition* composition = ManagedComposition();
    composition->AddLayer(MovingLayer("a"));
    composition->SetDuration(2);
    composition->Play();
    Frame(0.0f);
    Frame(0.5f);
    composition->Pause();
    // Play puts the time back to 0 but does not lift the pause.
    composition->Play(); // back to 0, but still frozen
    Frame(0.5f);
    EXPECT_EQ(composition->GetCurrentTime(), 0.0f);
    EXPECT_TRUE(composition->IsCompositionPaused());
    composition->Resume();
    Frame(0.5f);
    EXPECT_EQ(composition->GetCurrentTime(), 0.5f);
    // Resume on a composition that is not paused restarts it, taking the layers back to their
    // start too.
    composition->Resume(); // not paused: from the start
    EXPECT_EQ(composition->GetCurrentTime(), 0.0f);
    EXPECT_EQ(composition->GetLayerByName("a")->GetX(), 0.0f);
}

TEST_F(AECompositionTest, PlayFromPastTheDurationEndsAtTheNextUpdate)
{
    CAEComposition* composition = ManagedComposition();
    composition->AddLayer(MovingLayer("a"));
    composition->SetDuration(3);
    composition->SetDestroysOnEnd(false);
    composition->Pause();
    // A start past the duration is clamped to it and the pause is lifted; the layer's effector is
    // placed at the same time.
    composition->PlayFrom(5);
    EXPECT_EQ(composition->GetCurrentTime(), 3.0f);
    EXPECT_FALSE(composition->IsCompositionPaused());
    EXPECT_EQ(composition->GetLayerByName("a")->GetEffector()->GetCurrentTime(), 3.0f);
    Frame(0.0f);
    // Any positive step then reaches the end.
    Frame(0.01f);
    EXPECT_TRUE(composition->IsPaused());
}

// A NaN or negative speed would keep the time from ever reaching the duration: the run would
// never end and its end actions never run.
TEST_F(AECompositionTest, SpeedsThatCannotReachTheEndAreRefused)
{
    CAEComposition* composition = ManagedComposition();
    composition->AddLayer(MovingLayer("a"));
    composition->SetDuration(1);
    composition->SetDestroysOnEnd(false);
    composition->SetSpeed(2);
    for (const float speed : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), -1.0f}) {
        composition->SetSpeed(speed);
        EXPECT_EQ(composition->GetSpeed(), 2.0f) << speed;
    }
    EXPECT_EQ(Errors(), 4u);
    // Zero is accepted, since it is neither NaN, infinite nor negative.
    composition->SetSpeed(0);
    EXPECT_EQ(composition->GetSpeed(), 0.0f);
    composition->SetSpeed(2);
    composition->Play();
    Frame(0.0f);
    // At speed 2, 0.25 s moves the time to 0.5, and the next 0.25 s to the duration 1.
    Frame(0.25f);
    EXPECT_FALSE(composition->IsPaused());
    Frame(0.25f);
    EXPECT_EQ(composition->GetCurrentTime(), 1.0f);
    EXPECT_TRUE(composition->IsPaused()) << "the run has ended";
}

// A duration or time that is not a number is never reached: refused, and the composition
// keeps its duration and place and still comes to its end.
TEST_F(AECompositionTest, DurationsAndTimesThatAreNotNumbersAreRefused)
{
    CAEComposition* composition = ManagedComposition();
    composition->AddLayer(MovingLayer("a"));
    composition->SetDuration(1);
    composition->SetDestroysOnEnd(false);
    composition->Play();
    Frame(0.0f);
    Frame(0.25f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Five refused calls, each logging one error line, leave duration 1 and time 0.25.
    composition->SetDuration(nan);
    composition->SetDuration(inf);
    composition->PlayFrom(nan);
    composition->Rewind(nan);
    composition->Rewind(-inf);
    EXPECT_EQ(Errors(), 5u);
    EXPECT_EQ(composition->GetDuration(), 1.0f);
    EXPECT_EQ(composition->GetCurrentTime(), 0.25f);
    // Three frames of 0.25 s already reach 1.0, so four surely end the run.
    for (int frame = 0; frame < 4; ++frame)
        Frame(0.25f);
    EXPECT_TRUE(composition->IsPaused()) << "the run has ended";
}

// The layers of a composition played from a time take the values there, a reversed layer too.
TEST_F(AECompositionTest, PlayFromPlacesAReversedLayerBetweenTheKeysAroundTheTime)
{
    CAEComposition* composition = ManagedComposition();
    CAELayer* layer = Layer("a");
    // The keys are symmetric about time 1, so times 0.5 and 1.5 both give x 5 whichever way the
    // layer runs.
    for (const PropertyKey key : {PropertyKey{0, 0}, PropertyKey{1, 10}, PropertyKey{2, 0}})
        layer->GetEffector()->AddKey(PROPERTY_X, key.time, key.value);
    layer->GetEffector()->SetMode(kModeReverse);
    composition->AddLayer(layer);
    composition->PlayFrom(1.5f);
    EXPECT_FLOAT_EQ(layer->GetX(), 5.0f);
    composition->Rewind(0.5f);
    EXPECT_FLOAT_EQ(layer->GetX(), 5.0f);
    composition->Rewind(1.5f);
    // A tenth of a second later x reads 6, a value between the key values 10 and 0, within 1e-4.
    Frame(0.1f);
    EXPECT_NEAR(layer->GetX(), 6.0f, 1e-4f);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(AECompositionTest, ParentLinksAreMadeAtPlayAndBadNamesAreReportedOnce)
{
    CAEComposition* composition = ManagedComposition();
    CAELayer* parent = Layer("parent");
    CAELayer* child = Layer("child");
    composition->AddLayer(parent);
    composition->AddLayer(child);
    // Only recorded here; the link is made by Play, as the next check shows.
    composition->RegisterParentInfo("child", "parent");
    composition->RegisterParentInfo("child", "child"); // ignored
    composition->RegisterParentInfo("", "parent");     // ignored
    EXPECT_EQ(child->GetParentLayer(), nullptr);
    composition->Play();
    EXPECT_EQ(child->GetParentLayer(), parent);
    // Registered after Play, "ghost" names no layer; the check below expects its error once, even
    // across two updates.
    composition->RegisterParentInfo("ghost", "parent");
    Frame(0.0f);
    Frame(0.1f);
    const std::string text = log_.Text();
    std::size_t reports = 0;
    // Counts occurrences of the message by searching again from one past each match.
    for (std::size_t at = text.find("No parent or child!"); at != std::string::npos;
         at = text.find("No parent or child!", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u);
}

TEST_F(AECompositionTest, RemovingAParentLayerClearsTheLinksOfTheLayersNamingIt)
{
    CAEComposition* composition = ManagedComposition();
    CAELayer* parent = Layer("parent");
    CAELayer* child = Layer("child");
    CAELayer* grandChild = Layer("grandChild");
    composition->AddLayer(parent);
    composition->AddLayer(child);
    composition->AddLayer(grandChild);
    child->SetParentLayer(parent);
    grandChild->SetParentLayer(parent);
    composition->RemoveLayer(parent);
    EXPECT_EQ(composition->GetLayerCount(), 2u);
    EXPECT_EQ(child->GetParentLayer(), nullptr);
    EXPECT_EQ(grandChild->GetParentLayer(), nullptr);
    composition->Play();
    Frame(0.1f);
    // With the parent gone both remaining layers are still drawn.
    EXPECT_EQ(nre_.quads.size(), 2u);
}

TEST_F(AECompositionTest, ALayerThatCannotBelongHereIsRefusedWithAnErrorLine)
{
    CAEComposition* composition = ManagedComposition();
    CAEComposition* other = CreateAEComposition();
    CAEComposition* nested = CreateAEComposition();
    composition->AddLayer(other);
    other->AddLayer(nested);
    CAELayer* layer = Layer("a");
    composition->AddLayer(layer);
    ASSERT_EQ(Errors(), 0u);

    // Each of the lines through 677 except nested->AddLayer(free) logs one error: 7 in all, the
    // last being the failed assertion on a null layer.
    composition->AddLayer(layer);  // twice
    other->AddLayer(layer);        // owned by another composition
    nested->AddLayer(nested);      // itself
    nested->AddLayer(composition); // in the object tree, and holding it besides
    CAEComposition* free = CreateAEComposition();
    free->AddLayer(free);
    // Accepted: free is owned by no composition and holds nothing, which is why nested ends with
    // one layer.
    nested->AddLayer(free);
    free->AddLayer(other);             // owned already
    composition->RemoveLayer(nullptr); // the failed check
    EXPECT_EQ(Errors(), 7u);
    EXPECT_TRUE(log_.Contains("Assertion failed: (layer)"));
    EXPECT_EQ(composition->GetLayerCount(), 2u);
    EXPECT_EQ(other->GetLayerCount(), 1u);
    EXPECT_EQ(nested->GetLayerCount(), 1u);
    EXPECT_EQ(free->GetLayerCount(), 0u);
    EXPECT_EQ(layer->GetOwnerComposition(), composition);
}

TEST_F(AECompositionTest, ACompositionHoldingAnOuterOneIsRefused)
{
    CAEComposition* outer = CreateAEComposition();
    CAEComposition* inner = CreateAEComposition();
    outer->AddLayer(inner);
    CAEComposition* innermost = CreateAEComposition();
    inner->AddLayer(innermost);
    // Adding outer would close the loop outer, inner, innermost, so it is refused with one error
    // line.
    innermost->AddLayer(outer);
    EXPECT_EQ(Errors(), 1u);
    EXPECT_EQ(innermost->GetLayerCount(), 0u);
    // outer is attached to no tree, so the test deletes it.
    delete outer;
}

TEST_F(AECompositionTest, FullNamesWalkNestedCompositions)
{
    std::unique_ptr<CAEComposition> composition(CreateAEComposition());
    CAELayer* a = Layer("a");
    CAEComposition* b = CreateAEComposition();
    b->SetName("b");
    CAELayer* c = Layer("c");
    CAELayer* d = Layer("d");
    b->AddLayer(c);
    b->AddLayer(d);
    composition->AddLayer(a);
    composition->AddLayer(b);
    EXPECT_EQ(composition->GetAllLayerFullNames(), (std::vector<std::string>{"a", "b:c", "b:d"}));
    const struct {
        const char* name;
        CAELayer* layer;
    } cases[] = {{"a", a},         {"b", b},         {"b:c", c},    {"b:d", d},      {"c", nullptr},
                 {"a:c", nullptr}, {"b:x", nullptr}, {"", nullptr}, {"x:c", nullptr}};
    // A full name must follow the nesting from the top: "c" alone, "a:c", "b:x", "x:c" and the
    // empty name find nothing.
    for (const auto& entry : cases)
        EXPECT_EQ(composition->GetLayerByFullName(entry.name), entry.layer) << "'" << entry.name << "'";
    // GetLayerByName looks only at the composition's own layers, not inside nested ones.
    EXPECT_EQ(composition->GetLayerByName("c"), nullptr);
}

TEST_F(AECompositionTest, AMovieEndActionRemovingItsLayerWaitsForTheWalkToEnd)
{
    CAEComposition* composition = ManagedComposition();
    bool deleted = false;
    auto* movie = new CFakeLayerMovie();
    movie->deleted = &deleted;
    auto* movieLayer = new CAELayer(nullptr, std::unique_ptr<IAELayerMovie>(movie));
    movieLayer->Init();
    movieLayer->SetName("movie");
    CAELayer* after = MovingLayer("after");
    composition->AddLayer(movieLayer);
    composition->AddLayer(after);
    EXPECT_TRUE(movie->ownedByLayer);
    composition->Play();
    Frame(0.0f);
    // Set after the first frame, so the removal happens during the walk at the next frame; the
    // movie is not deleted yet, but the layer is already out of reach by name.
    movie->onAdvance = [&] {
        composition->RemoveLayer(movieLayer);
        EXPECT_FALSE(deleted);
        EXPECT_EQ(composition->GetLayerByName("movie"), nullptr);
        composition->RemoveLayer(movieLayer); // a second request changes nothing
    };
    Frame(1.0f);
    // Deleted once the walk ended, leaving only "after".
    EXPECT_TRUE(deleted);
    EXPECT_EQ(composition->GetLayerCount(), 1u);
    // 50 × 1 = 50 shows "after" was still advanced in the same walk.
    EXPECT_EQ(after->GetX(), 50.0f); // the walk went on past the removed layer
    Frame(1.0f);
    EXPECT_EQ(after->GetX(), 100.0f);
}

TEST_F(AECompositionTest, ResetPendingStateReachesTheMoviesOfTheLayers)
{
    CAEComposition* composition = ManagedComposition();
    auto* movie = new CFakeLayerMovie();
    auto* movieLayer = new CAELayer(nullptr, std::unique_ptr<IAELayerMovie>(movie));
    movieLayer->Init();
    composition->AddLayer(movieLayer);
    Root()->ResetPendingState();
    // One reset on the root reaches the movie of a layer inside the managed composition exactly
    // once.
    EXPECT_EQ(movie->pendingResets, 1);
}

TEST_F(AECompositionTest, ANestedCompositionIsHiddenByItsOwnVisibleSegment)
{
    CAEComposition* composition = ManagedComposition();
    CAEComposition* nested = CreateAEComposition();
    nested->AddLayer(Layer("inner"));
    // The nested composition is given lifetime 1 to 2, hiding it outside that span.
    nested->GetEffector()->SetLifeTime(1, 2);
    composition->AddLayer(nested);
    composition->SetDuration(3);
    nested->Play();
    composition->Play();
    Frame(0.0f);
    EXPECT_TRUE(nre_.quads.empty());
    // At time 1.5 the nested composition's one layer is drawn; at 2.5 it is hidden again.
    Frame(1.5f);
    EXPECT_EQ(nre_.quads.size(), 1u);
    Frame(1.0f);
    EXPECT_TRUE(nre_.quads.empty());
}

} // namespace
} // namespace ZAV
