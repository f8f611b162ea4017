/*
 * Tests the effector, a keyed animation on an object that the object manager advances on each
 * update pass, writing the property values it interpolates back onto the object. The fixture owns
 * one watched object whose position-change hook runs a step the test supplies, so a test can
 * destroy things from inside a write, both during a pass and outside one. The cases cover play
 * modes and speeds, how keys are ordered and replaced, the curve and swing generators and their
 * key cap, setting the current time, refusing non-finite input, screen-position mode, the layer
 * effector's visible segment, and a missing parent. Each result is read through the object's
 * properties, the effector's key queries and the count of error lines in the captured log.
 */
#include "Engine/AE/AELayer.h"
#include "Engine/Effectors/AEEffector.h"
#include "Engine/Effectors/Effector.h"
#include "Engine/Object/Object.h"
#include "Engine/Object/ObjectFactory.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace ZAV {
namespace {

using Test::CLogCapture;
using Test::CTestEngine;

// Used only by the refusal test, as key times, key values, speeds and a current time.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// An object that runs the test's step whenever its position changes, the way a script's
// property callback would.
class CWatchedObject : public CObject {
public:
    // The base handling runs before the test's step, so a step that destroys the object does so
    // after the object's own reaction to the move.
    void OnPositionChanged() override
    {
        CObject::OnPositionChanged();
        if (onPosition)
            onPosition();
    }
    // Empty unless a test assigns it; the lambdas capture fixture members by reference, and some
    // tests reset it to nullptr before later passes.
    std::function<void()> onPosition;
};

class Effectors : public testing::Test {
protected:
    // ManageNewObject hands the object to the manager and returns a raw pointer, so the fixture
    // never deletes it. The zero-time pass puts the object through one update before any test adds
    // an effector.
    Effectors()
    {
        object_ = ManageNewObject(std::make_unique<CWatchedObject>());
        object_->SetName("target");
        Pass(0.0f);
    }
    // One update pass of the object manager: it runs the effectors of every active object.
    void Pass(float dt) { engine_.manager->Update(dt); }
    // Adds every key to PROPERTY_X as {time, value} but does not play the effector; callers call
    // Play, SetMode or SetSpeed themselves.
    CEffector* MakeXEffector(std::initializer_list<PropertyKey> keys)
    {
        CEffector* effector = object_->CreateEffector();
        for (const PropertyKey& key : keys)
            effector->AddKey(PROPERTY_X, key.time, key.value);
        return effector;
    }
    // Counts error lines in everything captured since the fixture began, so tests either expect an
    // absolute count or compare against a count taken earlier.
    std::size_t ErrorCount() const { return ZAV::Test::ErrorLineCount(log_.Text()); }

    // Declared before engine_, so the capture is built first and destroyed last, and it sees the
    // engine's log output from both construction and teardown.
    CLogCapture log_;
    CTestEngine engine_;
    CWatchedObject* object_ = nullptr;
};

// Keys (0, 0) and (1, 10): each 0.1 s pass adds 1 to X. After the tenth pass X is exactly 10 and
// the effector has removed itself.
TEST_F(Effectors, TenTenthsOfASecondMoveXOneStepEachAndThenTheEffectorIsGone)
{
    MakeXEffector({{0, 0}, {1, 10}})->Play();
    for (int step = 1; step <= 10; ++step) {
        Pass(0.1f);
        EXPECT_NEAR(object_->GetX(), static_cast<float>(step), 1e-4f) << "after update " << step;
    }
    EXPECT_EQ(object_->GetX(), 10.0f);
    EXPECT_EQ(object_->GetEffectorCount(), 0u);
}

TEST_F(Effectors, PlayModesAndSpeeds)
{
    struct Case {
        const char* name;
        int mode;
        float speed;
        // Keys run from (0, 0) to (1, 10). At the end of a non-looping run the value holds for one
        // pass before the effector turns or ends, which is why 10 or 0 appears twice in a row.
        std::vector<float> xAfterEachUpdate; // updates of 0.25 s; keys X (0, 0) and (1, 10)
        bool goneAtTheEnd;
    };
    // Worked traces: reverse starts at time 1, so the first 0.25 s pass gives 7.5. A plain loop at
    // 0.5 s steps goes 5, 10, then wraps straight to 0. Ping-pong with loop holds for one pass at
    // each end. Speed 2 turns each 0.25 s pass into 0.5 s of run. Speed 0 never moves and never
    // ends.
    const Case cases[] = {
        {"once", 0, 1.0f, {2.5f, 5, 7.5f, 10, 10}, true},
        {"reverse", kModeReverse, 1.0f, {7.5f, 5, 2.5f, 0, 0}, true},
        {"ping-pong ends at the start", kModePingPong, 1.0f, {2.5f, 5, 7.5f, 10, 10, 7.5f, 5, 2.5f, 0, 0}, true},
        {"ping-pong with loop swings on", kModePingPong | kModeLoop, 1.0f, {5, 10, 10, 5, 0, 0, 5, 10}, false},
        {"loop restarts from the start", kModeLoop, 1.0f, {5, 10, 0, 5, 10, 0}, false},
        {"reversed loop restarts from the end", kModeReverse | kModeLoop, 1.0f, {5, 0, 10, 5, 0, 10}, false},
        {"speed 2 halves the time", 0, 2.0f, {5, 10, 10}, true},
        {"speed 0 holds", 0, 0.0f, {0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEffector* effector = MakeXEffector({{0, 0}, {1, 10}});
        effector->SetMode(c.mode);
        effector->SetSpeed(c.speed);
        effector->Play();
        // Half-speed steps for the looping cases, so every turn is seen.
        const float dt = (c.mode & kModeLoop) ? 0.5f : 0.25f;
        std::vector<float> xs;
        for (std::size_t i = 0; i < c.xAfterEachUpdate.size(); ++i) {
            Pass(dt);
            xs.push_back(object_->GetX());
        }
        EXPECT_THAT(xs, testing::Pointwise(testing::FloatEq(), c.xAfterEachUpdate));
        // The looping and speed-0 cases never reach an end, so their effector is still there.
        EXPECT_EQ(object_->GetEffectorCount(), c.goneAtTheEnd ? 0u : 1u);
        // Removes the case's effector so the next case starts with none on the object.
        object_->DestroyEffectors();
    }
}

// With removal on end turned off, six 0.5 s passes run 5, 10, 10, 5, 0, 0 and stop. The mode is
// still plain ping-pong afterwards, so playing again goes forward from the start: 0.5 s later X is
// 5.
TEST_F(Effectors, PingPongWithoutLoopEndsGoingForwardAgain)
{
    CEffector* effector = MakeXEffector({{0, 0}, {1, 10}});
    effector->SetDestroysOnEnd(false);
    effector->SetMode(kModePingPong);
    effector->Play();
    for (int i = 0; i < 6; ++i)
        Pass(0.5f);
    EXPECT_TRUE(effector->IsStopped());
    EXPECT_EQ(effector->GetMode(), kModePingPong);
    EXPECT_EQ(object_->GetX(), 0.0f);
    effector->Play();
    Pass(0.5f);
    EXPECT_EQ(object_->GetX(), 5.0f);
}

// One 3.5 s pass crosses the X keys at 1, 2 and 3 but moves X only onto the key at 1, since each
// track passes at most one key per pass. The angle track has a single segment, so it reaches 40 *
// 3.5 / 4 = 35 directly. Zero-time passes then let X catch up: key 2 (0), key 3 (10), then 5
// between (3, 10) and (4, 0), then it stays at 5.
TEST_F(Effectors, OneVeryLongFramePassesOneKeyPerTrackAndTheRestFollow)
{
    CEffector* effector = MakeXEffector({{0, 0}, {1, 10}, {2, 0}, {3, 10}, {4, 0}});
    effector->AddKey(PROPERTY_ANGLE, 0, 0);
    effector->AddKey(PROPERTY_ANGLE, 4, 40);
    effector->Play();
    Pass(3.5f);
    EXPECT_EQ(object_->GetX(), 10.0f);
    EXPECT_EQ(object_->GetAngle(), 35.0f);
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        Pass(0.0f);
        xs.push_back(object_->GetX());
    }
    EXPECT_THAT(xs, testing::ElementsAre(0.0f, 10.0f, 5.0f, 5.0f));
}

// In test mode Play writes the end value (50) at once but the effector is not stopped; the next
// pass removes it.
TEST_F(Effectors, TestModeEndsAForwardEffectorAtItsNextUpdate)
{
    engine_.testMode = true;
    CEffector* effector = MakeXEffector({{0, 0}, {5, 50}});
    effector->Play();
    EXPECT_EQ(object_->GetX(), 50.0f);
    EXPECT_FALSE(effector->IsStopped());
    Pass(0.01f);
    EXPECT_EQ(object_->GetX(), 50.0f);
    EXPECT_EQ(object_->GetEffectorCount(), 0u);

    // Reversed, test mode starts it from the start, so it plays its whole run.
    CEffector* reversed = MakeXEffector({{0, 0}, {1, 10}});
    reversed->SetMode(kModeReverse);
    reversed->Play();
    // The reversed effector's run starts at time 0 with X at 0, instead of at its last key.
    EXPECT_EQ(object_->GetX(), 0.0f);
    EXPECT_EQ(reversed->GetCurrentTime(), 0.0f);
}

TEST_F(Effectors, PlayPreparesTheKeysOfEveryTrack)
{
    struct Case {
        const char* name;
        std::vector<PropertyKey> added;
        std::vector<PropertyKey> played;
    };
    // Play prepares each track: it sorts the keys, keeps the last key given at a repeated time,
    // and copies the first value to time 0 when the first key is later. Negative times are cut at
    // 0 using the value interpolated there, so (-1, 0) and (1, 10) give (0, 5). Keys before an
    // existing key at 0 are dropped, and a track with only negative times is just sorted.
    const Case cases[] = {
        {"out of order", {{2, 20}, {0, 0}, {1, 10}}, {{0, 0}, {1, 10}, {2, 20}}},
        {"an equal time replaces the key", {{0, 0}, {1, 10}, {1, 15}}, {{0, 0}, {1, 15}}},
        {"a start after 0 holds the first value from 0", {{2, 7}, {3, 9}}, {{0, 7}, {2, 7}, {3, 9}}},
        {"a single key keeps its time", {{2, 7}}, {{2, 7}}},
        {"negative times are cut at 0", {{-1, 0}, {1, 10}}, {{0, 5}, {1, 10}}},
        {"a key at 0 after negative ones stays", {{-2, 4}, {-1, 3}, {0, 1}, {1, 2}}, {{0, 1}, {1, 2}}},
        {"only negative times are left as they are", {{-1, 3}, {-2, 4}}, {{-2, 4}, {-1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEffector* effector = object_->CreateEffector();
        // Keeps the effector from being removed when its run ends, so its keys can still be read
        // after Play.
        effector->SetDestroysOnEnd(false);
        for (const PropertyKey& key : c.added)
            effector->AddKey(PROPERTY_OPACITY, key.time, key.value);
        effector->Play();
        std::vector<PropertyKey> played;
        // Read after Play, so these are the prepared keys rather than the keys as added.
        for (unsigned i = 0; i < effector->GetKeysCount(PROPERTY_OPACITY); ++i)
            played.push_back(
                {effector->GetKeyTime(PROPERTY_OPACITY, i), effector->GetKeyValue(PROPERTY_OPACITY, i)});
        ASSERT_EQ(played.size(), c.played.size());
        for (std::size_t i = 0; i < played.size(); ++i) {
            EXPECT_FLOAT_EQ(played[i].time, c.played[i].time) << "key " << i;
            EXPECT_FLOAT_EQ(played[i].value, c.played[i].value) << "key " << i;
        }
        object_->DestroyEffectors();
    }
}

// Smoothing is set per property. With it off for X, 0.5 s passes read 0, 10, 10, 20: the value
// jumps to each key once the run reaches it. Y keeps its default.
TEST_F(Effectors, WithoutSmoothingTheValueStepsAtEachKey)
{
    CEffector* effector = MakeXEffector({{0, 0}, {1, 10}, {2, 20}});
    effector->SetSmoothMode(PROPERTY_X, false);
    EXPECT_FALSE(effector->IsSmoothMode(PROPERTY_X));
    EXPECT_TRUE(effector->IsSmoothMode(PROPERTY_Y));
    effector->Play();
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        Pass(0.5f);
        xs.push_back(object_->GetX());
    }
    EXPECT_THAT(xs, testing::ElementsAre(0.0f, 10.0f, 10.0f, 20.0f));
}

// By time 1.5 the X track is past its last key (time 1), so the 99 written by hand survives the
// next pass, while the Y track, still running, is written at time 2: 30 * 2 / 3 = 20.
TEST_F(Effectors, PastItsLastKeyATrackLeavesThePropertyToOthers)
{
    CEffector* effector = MakeXEffector({{0, 0}, {1, 10}});
    effector->AddKey(PROPERTY_Y, 0, 0);
    effector->AddKey(PROPERTY_Y, 3, 30);
    effector->Play();
    Pass(1.0f);
    Pass(0.5f);
    object_->SetX(99);
    Pass(0.5f);
    EXPECT_EQ(object_->GetX(), 99.0f);
    EXPECT_EQ(object_->GetY(), 20.0f);
}

// The total time stays at 4 from the erased keys, so the new keys ending at 1 still make a 4 s
// run: present after four 1 s passes, gone after 0.5 s more. EraseEffectorsPropertyKeys then
// clears X on the object's other effectors too.
TEST_F(Effectors, ErasingKeysKeepsTheTotalTime)
{
    CEffector* effector = MakeXEffector({{0, 0}, {4, 40}});
    effector->EraseAllKeys();
    effector->AddKey(PROPERTY_X, 0, 0);
    effector->AddKey(PROPERTY_X, 1, 10);
    EXPECT_EQ(effector->GetTotalTime(), 4.0f);
    effector->Play();
    for (int i = 0; i < 4; ++i)
        Pass(1.0f);
    EXPECT_EQ(object_->GetEffectorCount(), 1u);
    Pass(0.5f);
    EXPECT_EQ(object_->GetEffectorCount(), 0u);

    CEffector* other = MakeXEffector({{0, 0}, {1, 10}});
    object_->EraseEffectorsPropertyKeys(PROPERTY_X);
    EXPECT_EQ(other->GetKeysCount(PROPERTY_X), 0u);
}

// Four keys over a 2 s period from 0 to 1 follow (1 - cos(2 pi t / 2)) / 2, giving times 0, 0.5,
// 1, 1.5 and values 0, 0.5, 1, 0.5. The generator replaces the reverse and ping-pong flags with
// loop alone. The second call, with period 0 and one key, logs both complaints.
TEST_F(Effectors, TheHarmonicGeneratorMakesOneCosineSwingAndLoops)
{
    CEffector* effector = object_->CreateEffector();
    effector->SetMode(kModeReverse | kModePingPong);
    effector->AddHarmoniouslyChangingLoopPropertyKeys(PROPERTY_OPACITY, 0, 1, 2, 4);
    const PropertyKey expected[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}, {1.5f, 0.5f}};
    ASSERT_EQ(effector->GetKeysCount(PROPERTY_OPACITY), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(effector->GetKeyTime(PROPERTY_OPACITY, i), expected[i].time);
        EXPECT_NEAR(effector->GetKeyValue(PROPERTY_OPACITY, i), expected[i].value, 1e-6f);
    }
    EXPECT_EQ(effector->GetMode(), kModeLoop);
    EXPECT_EQ(ErrorCount(), 0u);

    effector->AddHarmoniouslyChangingLoopPropertyKeys(PROPERTY_SCALE, 1, 2, 0, 1);
    EXPECT_TRUE(log_.Contains(" - change time period should be greater then 0."));
    EXPECT_TRUE(log_.Contains(" - key count should be greater then 1."));
}

// Cubic curve from four control points, 2 segments over 4 s starting at time 1, so 3 keys at 1, 3
// and 5. The midpoint is 0.375 * 10 + 0.125 * 10 = 5 in x and 0.375 * 10 + 0.375 * 10 = 7.5 in y.
// A count of 0 logs a failed assertion but still adds one key at the start point (3, 4).
TEST_F(Effectors, TheBezierGeneratorsMakePositionKeys)
{
    CEffector* curve = object_->CreateEffector();
    curve->AddInterpolatedPositionKeys({0, 0}, {0, 10}, {10, 10}, {10, 0}, 2, 4, 1);
    ASSERT_EQ(curve->GetKeysCount(PROPERTY_X), 3u);
    const float times[] = {1, 3, 5};
    const nreVector points[] = {{0, 0}, {5, 7.5f}, {10, 0}};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(curve->GetKeyTime(PROPERTY_X, i), times[i]);
        EXPECT_FLOAT_EQ(curve->GetKeyValue(PROPERTY_X, i), points[i].x);
        EXPECT_FLOAT_EQ(curve->GetKeyValue(PROPERTY_Y, i), points[i].y);
    }
    EXPECT_EQ(curve->GetTotalTime(), 5.0f);

    CEffector* single = object_->CreateEffector();
    single->AddInterpolatedPositionKeys({3, 4}, {0, 10}, {10, 10}, {10, 0}, 0, 4, 0);
    EXPECT_TRUE(log_.Contains("Assertion failed: (keysCount > 0)"));
    EXPECT_EQ(single->GetKeysCount(PROPERTY_X), 1u);
    EXPECT_EQ(single->GetKeyValue(PROPERTY_Y, 0), 4.0f);
}

// Whatever order keys come in (one by one, or a generator's forwards or backwards in time), a
// track holds them in time order, each time once, the last key given at a time staying.
TEST_F(Effectors, KeysAreKeptInTimeOrderAndAnEqualTimeReplacesTheKey)
{
    struct Case {
        const char* name;
        std::function<void(CEffector&)> add;
        std::size_t keys;
        float lastValueAtOne; // the X value at time 1
    };
    // Traces: 1000 segments over 1 s make 1001 keys. A duration of -1 from time 1 lays the keys
    // backwards in time, so time 1 holds the first point, x 0. Four segments over 1 s land on 0.25
    // and 0.5 and replace the keys there, leaving 5 + 1 = 6. The path gives 4 curves of 8 segments
    // with shared joints: 4 * 8 + 1 = 33.
    const Case cases[] = {
        {"one by one, out of order",
         [](CEffector& e) {
             for (const PropertyKey& key : std::vector<PropertyKey>{{2, 20}, {0, 0}, {1, 10}, {0.5f, 5}, {1, 11}})
                 e.AddKey(PROPERTY_X, key.time, key.value);
         },
         4, 11},
        {"a curve forwards in time",
         [](CEffector& e) {
             e.AddInterpolatedPositionKeys({0, 0}, {0, 0}, {10, 0}, {10, 0}, 1000, 1, 0);
         },
         1001, 10},
        {"a curve backwards in time",
         [](CEffector& e) {
             e.AddInterpolatedPositionKeys({0, 0}, {0, 0}, {10, 0}, {10, 0}, 1000, -1, 1);
         },
         1001, 0},
        {"a curve over keys already there, replacing those at its times",
         [](CEffector& e) {
             e.AddKey(PROPERTY_X, 0.5f, 99);
             e.AddKey(PROPERTY_X, 0.25f, 98);
             e.AddKey(PROPERTY_X, 3, 97);
             e.AddInterpolatedPositionKeys({0, 0}, {0, 0}, {10, 0}, {10, 0}, 4, 1, 0);
         },
         6, 10},
        {"a path of four curves sharing their joints",
         [](CEffector& e) {
             std::vector<nreVector> points = {{0, 0}, {1, 0}, {2, 0}, {4, 0},  {6, 0},
                                              {7, 0}, {8, 0}, {9, 0}, {10, 0}, {12, 0}};
             e.AddInterpolatedPositionKeysEx(points, 8, 1, 0);
         },
         33, 12},
        {"many one by one in time order",
         [](CEffector& e) {
             for (int k = 0; k <= 100; ++k)
                 e.AddKey(PROPERTY_X, static_cast<float>(k) / 100.0f, static_cast<float>(k));
         },
         101, 100},
        {"many one by one against time order, each time twice, read halfway",
         [](CEffector& e) {
             // Each time gets two keys and the second, k + 1000, stays. At k = 50 the times 1.00
             // down to 0.50 give 51 keys, and the final total is 101 + 1 = 102 with 1100 at time
             // 1.
             for (int k = 100; k >= 0; --k) {
                 e.AddKey(PROPERTY_X, static_cast<float>(k) / 100.0f, static_cast<float>(k));
                 e.AddKey(PROPERTY_X, static_cast<float>(k) / 100.0f, static_cast<float>(k + 1000));
                 if (k == 50)
                     EXPECT_EQ(e.GetKeysCount(PROPERTY_X), 51u);
             }
             // After the keys against time order, one in order goes after them.
             e.AddKey(PROPERTY_X, 2, 7);
         },
         102, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEffector* effector = object_->CreateEffector();
        c.add(*effector);
        ASSERT_EQ(effector->GetKeysCount(PROPERTY_X), c.keys);
        for (unsigned i = 1; i < c.keys; ++i)
            ASSERT_LT(effector->GetKeyTime(PROPERTY_X, i - 1), effector->GetKeyTime(PROPERTY_X, i)) << "key " << i;
        // Read without playing, straight from the keys as they are kept.
        EXPECT_NEAR(effector->GetPropertyValue(PROPERTY_X, 1.0f), c.lastValueAtOne, 0.01f);
        object_->DestroyEffectors();
    }
    // No case may log an error, repeated times included.
    EXPECT_EQ(ErrorCount(), 0u) << log_.Text();
}

// A key added while the effector runs takes its place in time without moving the run off the
// key it stands on.
TEST_F(Effectors, AKeyAddedDuringARunKeepsTheRunOnItsKey)
{
    // Keys (0, 0), (1, 10), (2, 20). The 1.5 s pass stops on the key at 1 and the zero pass
    // catches up to 15. A key inserted at 0.5 falls before the run's key, yet 0.25 s later X is
    // 17.5, still on the 1 to 2 segment.
    CEffector* effector = MakeXEffector({{0, 0}, {1, 10}, {2, 20}});
    effector->Play();
    Pass(1.5f);
    Pass(0.0f);
    EXPECT_FLOAT_EQ(object_->GetX(), 15.0f);
    effector->AddKey(PROPERTY_X, 0.5f, 100);
    Pass(0.25f);
    EXPECT_FLOAT_EQ(object_->GetX(), 17.5f);
    // Three keys before the run's key, from a generator.
    effector->AddInterpolatedPositionKeys({30, 0}, {30, 0}, {30, 0}, {30, 0}, 2, 0.2f, 0.1f);
    // The generator's 2 segments over 0.2 s from time 0.1 give keys at 0.1, 0.2 and 0.3, all
    // before the run's key: 4 + 3 = 7.
    ASSERT_EQ(effector->GetKeysCount(PROPERTY_X), 7u);
    Pass(0.0f);
    EXPECT_FLOAT_EQ(object_->GetX(), 17.5f);
}

// One generator call makes at most 100,000 keys, counted over all the curves of a path: a call
// asking more adds nothing and says so.
TEST_F(Effectors, TheKeyCapCountsEveryKeyOfTheCall)
{
    // Ten points make a path of four curves, so a per-curve count is asked four times over.
    const std::vector<nreVector> tenPoints = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0},
                                              {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}};
    struct Case {
        const char* name;
        std::function<void(CEffector&)> add;
        bool made;
    };
    // The cap compares the keys asked for the whole call with 100,000: four curves of 25,001 ask 4
    // * 25,001 = 100,004, the figure in the log line checked at the end.
    const Case cases[] = {
        {"a curve of 100,000", [](CEffector& e) { e.AddInterpolatedPositionKeys({}, {}, {}, {}, 100000, 1, 0); },
         true},
        {"a curve of 100,001", [](CEffector& e) { e.AddInterpolatedPositionKeys({}, {}, {}, {}, 100001, 1, 0); },
         false},
        {"four curves of 25,000",
         [&](CEffector& e) {
             std::vector<nreVector> points = tenPoints;
             e.AddInterpolatedPositionKeysEx(points, 25000, 1, 0);
         },
         true},
        {"four curves of 25,001",
         [&](CEffector& e) {
             std::vector<nreVector> points = tenPoints;
             e.AddInterpolatedPositionKeysEx(points, 25001, 1, 0);
         },
         false},
        {"a swing of 100,000", [](CEffector& e) { e.AddHarmoniouslyChangingLoopPropertyKeys(0, 0, 1, 1, 100000); },
         true},
        {"a swing of 100,001", [](CEffector& e) { e.AddHarmoniouslyChangingLoopPropertyKeys(0, 0, 1, 1, 100001); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken per case, so a refused call must add exactly one error line.
        const std::size_t errorsBefore = ErrorCount();
        CEffector* effector = object_->CreateEffector();
        c.add(*effector);
        // The curves of a path share their joints where their times meet exactly.
        if (c.made)
            EXPECT_GE(effector->GetKeysCount(PROPERTY_X), 100000u);
        else
            EXPECT_EQ(effector->GetKeysCount(PROPERTY_X), 0u);
        // A made call may hold a few more than 100,000 keys, for the end key and joints, but no
        // more than 100,004.
        EXPECT_LE(effector->GetKeysCount(PROPERTY_X), 100004u);
        EXPECT_EQ(ErrorCount(), errorsBefore + (c.made ? 0 : 1)) << log_.Text();
        object_->DestroyEffectors();
    }
    EXPECT_TRUE(log_.Contains(" - 100004.000000 keys asked of one generator call; nothing added.")) << log_.Text();
}

// The path generator rewrites the caller's vector in place into control points of curves that
// share joints: two points become a straight line at thirds, three repeat the middle point, and
// six get a joint at the midpoint of the third and fourth, (2, 0) and (4, 0) giving (3, 0). Five
// first repeat the middle point and then get the joint between the two copies.
TEST_F(Effectors, ThePathGeneratorShapesTheCallersPointList)
{
    struct Case {
        const char* name;
        std::vector<nreVector> points;
        std::vector<nreVector> shaped;
        std::size_t keys; // with 2 keys per segment
    };
    const Case cases[] = {
        {"two points make a straight line", {{0, 0}, {30, 60}}, {{0, 0}, {10, 20}, {20, 40}, {30, 60}}, 3},
        {"three points repeat the middle one", {{0, 0}, {5, 5}, {10, 0}}, {{0, 0}, {5, 5}, {5, 5}, {10, 0}}, 3},
        {"four points are one curve", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 3},
        {"six points meet at a joint",
         {{0, 0}, {1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},
         5},
        {"five points repeat the middle and meet at a joint",
         {{0, 0}, {1, 0}, {2, 0}, {4, 0}, {6, 0}},
         {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 0}, {4, 0}, {6, 0}},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEffector* effector = object_->CreateEffector();
        std::vector<nreVector> points = c.points;
        effector->AddInterpolatedPositionKeysEx(points, 2, 4, 0);
        ASSERT_EQ(points.size(), c.shaped.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_FLOAT_EQ(points[i].x, c.shaped[i].x) << "point " << i;
            EXPECT_FLOAT_EQ(points[i].y, c.shaped[i].y) << "point " << i;
        }
        // Two keys per segment: one curve makes 3 keys, two curves sharing a joint make 2 + 2 + 1
        // = 5. Both spread over the 4 s duration.
        EXPECT_EQ(effector->GetKeysCount(PROPERTY_X), c.keys);
        EXPECT_EQ(effector->GetTotalTime(), 4.0f);
        object_->DestroyEffectors();
    }

    // A single point logs the complaint, adds no keys and leaves the vector as it was.
    CEffector* effector = object_->CreateEffector();
    std::vector<nreVector> one = {{1, 1}};
    effector->AddInterpolatedPositionKeysEx(one, 2, 4, 0);
    EXPECT_TRUE(log_.Contains("You should pass 2 or more track points to this function."));
    EXPECT_EQ(effector->GetKeysCount(PROPERTY_X), 0u);
    EXPECT_EQ(one.size(), 1u);
}

// On an effector that was never played, SetCurrentTime writes the values at that time: at 0.5, X
// 20 * 0.5 / 2 = 5 and scale midway between 1 and 3 = 2. The effector stays stopped. At 1.5 the
// scale track is past its last key, so it holds 3.
TEST_F(Effectors, SetCurrentTimeWritesTheValuesThereAndKeepsRunningOrNot)
{
    CEffector* effector = MakeXEffector({{0, 0}, {2, 20}});
    effector->AddKey(PROPERTY_SCALE, 0, 1);
    effector->AddKey(PROPERTY_SCALE, 1, 3);
    effector->SetCurrentTime(0.5f);
    EXPECT_EQ(object_->GetX(), 5.0f);
    EXPECT_EQ(object_->GetScaleX(), 2.0f);
    EXPECT_TRUE(effector->IsStopped());
    effector->SetCurrentTime(1.5f);
    EXPECT_EQ(object_->GetX(), 15.0f);
    EXPECT_EQ(object_->GetScaleY(), 3.0f);
    EXPECT_EQ(ErrorCount(), 0u);

    // Past the end: the end values now, the removal at the next update.
    effector->SetCurrentTime(7.0f);
    EXPECT_EQ(object_->GetX(), 20.0f);
    EXPECT_EQ(object_->GetEffectorCount(), 1u);
    Pass(0.1f);
    EXPECT_EQ(object_->GetEffectorCount(), 0u);
}

// Keys (0, 0), (1, 10), (2, 0): a time set on a running effector writes the value there, and the
// next update goes on from it in the effector's direction.
TEST_F(Effectors, SetCurrentTimeInEitherDirectionInterpolatesTheKeysAroundTheTime)
{
    struct Case {
        int mode;
        float time;
        float xThere;
        float xAfterATenth;
    };
    // Forward at 1.5 reads 5, then 1.6 gives 4. Reverse at 1.5 reads 5, then 1.4 gives 6. Reverse
    // at 0.05 reads 0.5, and the tenth would take it below 0, so it stops at 0 with X 0.
    const Case cases[] = {
        {0, 1.5f, 5, 4},
        {0, 0.5f, 5, 6},
        {0, 1.0f, 10, 9},
        {kModeReverse, 1.5f, 5, 6},
        {kModeReverse, 0.5f, 5, 4},
        {kModeReverse, 1.0f, 10, 9},
        {kModeReverse, 2.0f, 0, 1},
        {kModeReverse, 0.05f, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mode ? "reverse" : "forward") << " at " << c.time);
        CEffector* effector = MakeXEffector({{0, 0}, {1, 10}, {2, 0}});
        effector->SetMode(c.mode);
        effector->Play();
        effector->SetCurrentTime(c.time);
        EXPECT_NEAR(object_->GetX(), c.xThere, 1e-4f);
        Pass(0.1f);
        EXPECT_NEAR(object_->GetX(), c.xAfterATenth, 1e-4f);
        object_->DestroyEffectors();
    }
    EXPECT_EQ(ErrorCount(), 0u);
}

// A negative speed would carry the time away from the end of the run for ever.
TEST_F(Effectors, NonFiniteTimesValuesAndSpeedsAndNegativeSpeedsAreRefused)
{
    // Eight refused calls: the NaN time, infinite value and infinite time keys, the three speeds,
    // the NaN current time, and the key for property 9. Each logs one error and changes nothing,
    // so the original two keys, total time 1, speed 1 and time 0 remain.
    CEffector* effector = MakeXEffector({{0, 0}, {1, 10}});
    effector->AddKey(PROPERTY_X, kNaN, 1);
    effector->AddKey(PROPERTY_X, 0.5f, kInf);
    effector->AddKey(PROPERTY_X, kInf, 1);
    effector->SetSpeed(kNaN);
    effector->SetSpeed(-kInf);
    effector->SetSpeed(-1);
    effector->SetCurrentTime(kNaN);
    effector->AddKey(9, 1, 1);
    EXPECT_EQ(ErrorCount(), 8u);
    EXPECT_EQ(effector->GetKeysCount(PROPERTY_X), 2u);
    EXPECT_EQ(effector->GetTotalTime(), 1.0f);
    EXPECT_EQ(effector->GetSpeed(), 1.0f);
    EXPECT_EQ(effector->GetCurrentTime(), 0.0f);
}

TEST_F(Effectors, ScreenPositionsModePlacesTheScreenPosition)
{
    // In screen mode the keys give screen positions, so with the parent at (100, 50) the keys 130
    // and 70 put the local position at 30 and 20. In local mode the same key is written as it is.
    CObject* parent = CreateObject("parent", nullptr);
    parent->SetXY(100, 50);
    object_->AttachToDirectly(parent);
    CEffector* effector = object_->CreateEffector();
    effector->SetPositionsMode(POSITIONS_SCREEN);
    effector->AddKey(PROPERTY_X, 0, 130);
    effector->AddKey(PROPERTY_Y, 0, 70);
    effector->SetToStart();
    EXPECT_FLOAT_EQ(object_->GetX(), 30.0f);
    EXPECT_FLOAT_EQ(object_->GetY(), 20.0f);
    effector->SetPositionsMode(POSITIONS_LOCAL);
    effector->SetToStart();
    EXPECT_FLOAT_EQ(object_->GetX(), 130.0f);
}

TEST_F(Effectors, GetPropertyValueReadsTheRunAtATime)
{
    CEffector* effector = MakeXEffector({{0, 0}, {2, 20}});
    // With no Y keys the value is numeric_limits<float>::min(), the smallest positive normal
    // float, not the most negative one.
    EXPECT_EQ(effector->GetPropertyValue(PROPERTY_Y, 1), std::numeric_limits<float>::min());
    EXPECT_FLOAT_EQ(effector->GetPropertyValue(PROPERTY_X, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(effector->GetPropertyValue(PROPERTY_X, 9), 20.0f);
    // At speed 2 the time passed in is halved before the keys are read: time 1 reads key time 0.5,
    // which is 5. In reverse the time counts back from the end: 2 - 0.5 = 1.5, which reads 15.
    effector->SetSpeed(2);
    EXPECT_FLOAT_EQ(effector->GetPropertyValue(PROPERTY_X, 1), 5.0f);
    effector->SetSpeed(1);
    effector->SetMode(kModeReverse);
    EXPECT_FLOAT_EQ(effector->GetPropertyValue(PROPERTY_X, 0.5f), 15.0f);
}

// These run under the sanitizer build too: a freed effector or object touched here is a fault.
TEST_F(Effectors, ACallbackThatDestroysTheObjectStopsItsEffectorInTheMiddleOfTheUpdate)
{
    // The first X write calls the hook, which destroys the object. The first effector's angle
    // track and the sibling never run in that pass: one call, angle 0, and no effectors left on
    // the object.
    CEffector* effector = MakeXEffector({{0, 0}, {1, 10}});
    effector->AddKey(PROPERTY_ANGLE, 0, 0);
    effector->AddKey(PROPERTY_ANGLE, 1, 90);
    CEffector* sibling = MakeXEffector({{0, 0}, {1, 10}});
    effector->Play();
    sibling->Play();
    int calls = 0;
    object_->onPosition = [&] {
        ++calls;
        object_->Destroy();
    };
    Pass(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(object_->GetAngle(), 0.0f); // the angle track came after the destruction
    EXPECT_TRUE(object_->IsDestroyed());
    EXPECT_EQ(object_->GetEffectorCount(), 0u);
    Pass(0.5f); // the manager deletes the object and its retired effectors
}

// The 2 s pass lands X on 10, the last key, so the object is destroyed by the write that ends the
// run, before the effector's own removal.
TEST_F(Effectors, ACallbackThatDestroysTheObjectAtTheEndOfTheRunIsSafe)
{
    MakeXEffector({{0, 0}, {1, 10}})->Play();
    object_->onPosition = [&] {
        if (object_->GetX() == 10.0f)
            object_->Destroy();
    };
    Pass(2.0f);
    EXPECT_TRUE(object_->IsDestroyed());
    Pass(0.1f);
}

// Play writes the start values, moving X from 5 to 0. The hook destroys the effector before its Y
// track is written, so Y keeps 0 instead of the key's 3.
TEST_F(Effectors, ACallbackThatDestroysTheRunningEffectorOutsideAPassIsSafe)
{
    CEffector* effector = MakeXEffector({{0, 0}, {1, 10}});
    effector->AddKey(PROPERTY_Y, 0, 3);
    object_->SetX(5);
    object_->onPosition = [&] { object_->DestroyEffector(effector); };
    effector->Play(); // its start values run the callback, which destroys it
    EXPECT_EQ(object_->GetEffectorCount(), 0u);
    EXPECT_EQ(object_->GetY(), 0.0f);

    CEffector* moved = MakeXEffector({{0, 0}, {1, 10}});
    object_->onPosition = [&] { object_->DestroyEffectors(); };
    // SetCurrentTime writes X too, so the hook runs and removes every effector, this one among
    // them.
    moved->SetCurrentTime(0.5f);
    EXPECT_EQ(object_->GetEffectorCount(), 0u);
    object_->onPosition = nullptr;
    Pass(0.1f); // frees what was retired
}

// During the first pass the hook removes the angle effector by name and re-keys the X effector, so
// the angle is never written and one effector is left.
TEST_F(Effectors, ACallbackThatDestroysOtherEffectorsDuringThePassIsSafe)
{
    CEffector* first = MakeXEffector({{0, 0}, {1, 10}});
    CEffector* second = object_->CreateEffector();
    second->AddKey(PROPERTY_ANGLE, 0, 0);
    second->AddKey(PROPERTY_ANGLE, 1, 90);
    second->SetName("spin");
    first->Play();
    second->Play();
    object_->onPosition = [&] {
        object_->DestroyEffector("spin");
        first->EraseAllKeys();
        first->AddKey(PROPERTY_X, 0, 1);
    };
    Pass(0.5f);
    EXPECT_EQ(object_->GetAngle(), 0.0f);
    EXPECT_EQ(object_->GetEffectorCount(), 1u);
    Pass(0.5f);
}

TEST_F(Effectors, TheLayerEffectorShowsItsLayerOnlyInsideTheVisibleSegment)
{
    // A layer made with null arguments. Init gives it the effector read through GetEffector.
    CAELayer layer(nullptr, nullptr);
    layer.Init();
    CAEEffector* effector = layer.GetEffector();
    // The life time sets the total time to 3.
    effector->SetLifeTime(3, 1);
    EXPECT_EQ(effector->GetTotalTime(), 3.0f);
    // Ends given in either order are stored as start 1.5 and end 2.5. A segment reaching outside
    // the life time is refused, keeping the stored one.
    effector->SetVisibleSegment(2.5f, 1.5f);
    effector->SetVisibleSegment(0.5f, 4.0f); // outside the life time: ignored
    EXPECT_EQ(effector->GetVisibleSegmentStart(), 1.5f);
    EXPECT_EQ(effector->GetVisibleSegmentEnd(), 2.5f);
    const struct {
        float time;
        bool visible;
    } cases[] = {{0, false}, {1, false}, {1.5f, true}, {2, true}, {2.5f, true}, {2.75f, false}, {3, false}};
    for (const auto& c : cases) {
        effector->SetCurrentTime(c.time);
        effector->Update(0);
        EXPECT_EQ(layer.IsLayerVisible(), c.visible) << "at " << c.time;
    }
    effector->SetCurrentTime(1.0f);
    // From time 1, a 1 s update reaches time 2, inside the segment. The layer effector is not set
    // to remove itself at its end.
    effector->Run();
    effector->Update(1.0f);
    EXPECT_TRUE(layer.IsLayerVisible());
    EXPECT_FALSE(effector->IsDestroysOnEnd());
}

TEST_F(Effectors, ANullParentIsAFailedCheck)
{
    // Built on the stack with no parent, so its tracks are set up by hand before keys are added.
    CEffector effector(nullptr);
    effector.InitPropertyTracks();
    effector.AddKey(PROPERTY_X, 0, 1);
    effector.AddKey(PROPERTY_X, 1, 2);
    effector.Play();
    // The update past the end logs the failed parent check and leaves the effector stopped.
    effector.Update(5);
    EXPECT_TRUE(log_.Contains("Assertion failed: (parent_)"));
    EXPECT_TRUE(effector.IsStopped());
}

} // namespace
} // namespace ZAV
