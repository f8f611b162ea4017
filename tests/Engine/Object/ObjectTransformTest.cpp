/*
 * Checks how an object's screen values come from its own values and those of its ancestors. Each
 * test builds probes through MakeProbe; the probes record change notifications in the fixture's
 * journal. The tests cover position, angle, scale, Z and opacity, and the flags that stop a parent
 * passing a value on or stop a child taking it. Screen setters are checked against the getters and
 * against a log line when a target can't be reached. DetachInPlace and AttachInPlace are checked
 * for keeping screen placement.
 */
#include "Engine/Object/Object.h"
#include "ObjectProbe.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace ZAV {
namespace {

using Test::CLogCapture;
using Test::CProbe;
using Test::CTestEngine;
using Test::MakeProbe;
using testing::ElementsAre;

// Allowed gap for round trips through the inverse of the parent transform, where float rounding
// builds up.
constexpr float kTolerance = 0.005f;

class ObjectTransform : public testing::Test {
protected:
    CProbe* Make(const std::string& name, CObject* parent = nullptr) { return MakeProbe(journal_, name, parent); }
    // A parent at (100, 100) turned by 90 degrees and scaled by 2, with a child at (10, 0).
    void MakeTurnedPair()
    {
        parent_ = Make("parent");
        parent_->SetXY(100, 100);
        parent_->SetAngle(90);
        parent_->SetScale(2);
        child_ = Make("child", parent_);
        child_->SetXY(10, 0);
    }

    // Declared first so it is destroyed last and still catches messages while the engine deletes
    // objects.
    CLogCapture log_;
    // Probes write into the journal until the engine's manager has deleted them.
    std::vector<std::string> journal_;
    CTestEngine engine_;
    CProbe* parent_ = nullptr;
    CProbe* child_ = nullptr;
};

TEST_F(ObjectTransform, AChildIsScaledTurnedAndMovedByItsParentAsFarAsTheFlagsAllow)
{
    struct Case {
        const char* what;
        bool impactAngle;
        bool considerPosition;
        float x, y;
    };
    // Without the parent's angle the scaled offset (20, 0) is only moved, giving (120, 100).
    // Without the parent's position the child reads its own (10, 0), with neither scaling nor
    // turning applied.
    for (const Case& c :
         {Case{"all inherited", true, true, 100, 120}, Case{"angle not passed on", false, true, 120, 100},
          Case{"position not taken", true, false, 10, 0}}) {
        // Each case builds a fresh pair, so flags from an earlier case don't carry over.
        MakeTurnedPair();
        parent_->SetImpactOnChildrenAngle(c.impactAngle);
        child_->SetConsiderParentPosition(c.considerPosition);
        EXPECT_NEAR(child_->GetScreenX(), c.x, 1e-4) << c.what;
        EXPECT_NEAR(child_->GetScreenY(), c.y, 1e-4) << c.what;
    }
}

TEST_F(ObjectTransform, OpacityMultipliesAndZAngleAndScalesAddOrMultiplyDownTheChain)
{
    CProbe* root = Make("root");
    CProbe* middle = Make("middle", root);
    CProbe* leaf = Make("leaf", middle);
    root->SetOpacity(0.5f);
    middle->SetOpacity(0.5f);
    leaf->SetOpacity(0.8f);
    root->SetZ(10);
    middle->SetZ(5);
    leaf->SetZ(1);
    root->SetAngle(30);
    leaf->SetAngle(15);
    root->SetScaleXY(2, 3);
    leaf->SetScaleXY(-1.5f, 1);
    // Opacity multiplies (0.5 × 0.5 × 0.8 = 0.2), Z adds (10 + 5 + 1 = 16), angle adds (30 + 15 =
    // 45), and scale multiplies per axis (2 × -1.5 = -3, 3 × 1 = 3).
    EXPECT_FLOAT_EQ(leaf->GetScreenOpacity(), 0.2f);
    EXPECT_FLOAT_EQ(leaf->GetScreenZ(), 16.0f);
    EXPECT_FLOAT_EQ(leaf->GetScreenAngle(), 45.0f);
    EXPECT_FLOAT_EQ(leaf->GetScreenScaleX(), -3.0f);
    EXPECT_FLOAT_EQ(leaf->GetScreenScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(leaf->GetScreenScale(), -3.0f);

    // Turning these off on middle removes both middle's and root's share from the leaf, leaving
    // its own 0.8 and 1.
    middle->SetImpactOnChildrenOpacity(false);
    middle->SetImpactOnChildrenZ(false);
    EXPECT_FLOAT_EQ(leaf->GetScreenOpacity(), 0.8f);
    EXPECT_FLOAT_EQ(leaf->GetScreenZ(), 1.0f);
    leaf->SetConsiderParentScale(false);
    EXPECT_FLOAT_EQ(leaf->GetScreenScaleY(), 1.0f);
}

TEST_F(ObjectTransform, LocalAndScreenScaleCompareDifferently)
{
    CProbe* object = Make("object");
    // With unequal axes (-3, 2), the screen scale getter gives -3 while the local scale getter
    // gives 2.
    object->SetScaleXY(-3, 2);
    EXPECT_EQ(object->GetScreenScale(), -3.0f);
    EXPECT_EQ(object->GetScale(), 2.0f);
}

// Screen setters invert the composition: what they are given is what the getters give back.
TEST_F(ObjectTransform, ScreenSettersRoundTripUnderTurnedScaledParents)
{
    struct Parent {
        float x, y, angle, scaleX, scaleY, z;
    };
    // The cases cover no parent transform, a quarter turn, an odd angle with a negative Z, and a
    // near-half turn with a large Z; uniform scales keep the inverse exact.
    const Parent parents[] = {
        {0, 0, 0, 1, 1, 0},
        {100, 100, 90, 2, 2, 5},
        {-40, 250, 33, 0.5f, 0.5f, -3},
        {300, 20, -170, 3, 3, 100},
    };
    for (const Parent& p : parents) {
        CProbe* parent = Make("parent");
        parent->SetXY(p.x, p.y);
        parent->SetAngle(p.angle);
        parent->SetScaleXY(p.scaleX, p.scaleY);
        parent->SetZ(p.z);
        CProbe* child = Make("child", parent);
        // Each screen setter solves for the local value that reproduces the target under the
        // current parent.
        child->SetScreenXY(123.25f, -45.5f);
        child->SetScreenAngle(12);
        child->SetScreenScale(1.5f);
        child->SetScreenZ(7);
        EXPECT_NEAR(child->GetScreenX(), 123.25f, kTolerance) << p.angle;
        EXPECT_NEAR(child->GetScreenY(), -45.5f, kTolerance) << p.angle;
        EXPECT_NEAR(child->GetScreenAngle(), 12.0f, kTolerance);
        EXPECT_NEAR(child->GetScreenScaleX(), 1.5f, kTolerance);
        EXPECT_NEAR(child->GetScreenScaleY(), 1.5f, kTolerance);
        EXPECT_NEAR(child->GetScreenZ(), 7.0f, kTolerance);
        child->SetScreenX(5);
        child->SetScreenY(6);
        EXPECT_NEAR(child->GetScreenX(), 5.0f, kTolerance);
        EXPECT_NEAR(child->GetScreenY(), 6.0f, kTolerance);
    }
    // No screen setter logged a "failed" line for any of these parents.
    EXPECT_FALSE(log_.Contains("failed"));
}

TEST_F(ObjectTransform, SetScreenXYUnderAParentSqueezedToNothingKeepsTheOffsetUnscaled)
{
    CProbe* parent = Make("parent");
    parent->SetXY(50, 60);
    // The x axis is squeezed to 0, so it can't be divided out. The x offset 80 - 50 = 30 is stored
    // as is, while y is (100 - 60) / 2 = 20.
    parent->SetScaleXY(0, 2);
    CProbe* child = Make("child", parent);
    child->SetScreenXY(80, 100);
    EXPECT_FLOAT_EQ(child->GetX(), 30.0f);
    EXPECT_FLOAT_EQ(child->GetY(), 20.0f);
    EXPECT_FALSE(log_.Contains("failed"));
}

TEST_F(ObjectTransform, SetScreenScaleDividesPerAxisAndNotifiesOnce)
{
    CProbe* parent = Make("parent");
    parent->SetScaleXY(0.5f, 4);
    CProbe* child = Make("child", parent);
    journal_.clear();
    // Each axis is divided by the parent's: 2 / 0.5 = 4 and 2 / 4 = 0.5. Both axes change with a
    // single scale notification.
    child->SetScreenScale(2);
    EXPECT_FLOAT_EQ(child->GetScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(child->GetScaleY(), 0.5f);
    EXPECT_THAT(journal_, ElementsAre("child:scale"));
}

TEST_F(ObjectTransform, SetScreenOpacityThatCannotBeReachedIsReported)
{
    CProbe* parent = Make("parent");
    parent->SetOpacity(0.25f);
    CProbe* child = Make("child", parent);
    // Reaching 0.5 under 0.25 would need local opacity 2, above the 1 limit, so the local value
    // stays at 1 and the failure is logged.
    child->SetScreenOpacity(0.5f);
    EXPECT_EQ(child->GetOpacity(), 1.0f);
    EXPECT_TRUE(log_.Contains("child - SetScreenOpacity failed. Target opacity=0.5"));
}

TEST_F(ObjectTransform, UnreachableScreenPositionIsReportedAndKept)
{
    // Far from the origin single precision cannot hold the small offset.
    CProbe* parent = Make("parent");
    // At 1e9 the gap between neighbouring floats is 64, so the local x that would give 10.3 can't
    // be stored. Only x is reported; y needs no offset from the parent's 0.
    parent->SetXY(1e9f, 0);
    CProbe* child = Make("child", parent);
    child->SetScreenXY(10.3f, 5);
    EXPECT_TRUE(log_.Contains("child - SetScreenXY failed. Target x=10.3"));
    EXPECT_FALSE(log_.Contains("Target y="));
    EXPECT_NEAR(child->GetScreenY(), 5.0f, kTolerance);
}

TEST_F(ObjectTransform, DetachInPlaceKeepsScreenPlacementButNotOpacity)
{
    MakeTurnedPair();
    parent_->SetOpacity(0.5f);
    child_->SetAngle(10);
    const float x = child_->GetScreenX();
    const float y = child_->GetScreenY();
    // Position, angle (90 + 10 = 100) and scale are folded into the child's own values. Opacity is
    // not, so the parent's 0.5 is lost and the child reads 1.
    child_->DetachInPlace();
    EXPECT_EQ(child_->GetParent(), nullptr);
    EXPECT_NEAR(child_->GetScreenX(), x, kTolerance);
    EXPECT_NEAR(child_->GetScreenY(), y, kTolerance);
    EXPECT_NEAR(child_->GetScreenAngle(), 100.0f, kTolerance);
    EXPECT_NEAR(child_->GetScreenScaleX(), 2.0f, kTolerance);
    EXPECT_EQ(child_->GetScreenOpacity(), 1.0f);
}

TEST_F(ObjectTransform, AttachInPlaceKeepsScreenPlacement)
{
    MakeTurnedPair();
    CProbe* free = Make("free");
    free->SetXY(300, 200);
    free->SetAngle(45);
    free->SetZ(3);
    // The new parent's screen angle is 90 (its own 0 plus 90), so keeping 45 on screen leaves a
    // local angle of -45.
    free->AttachInPlace(child_);
    EXPECT_EQ(free->GetParent(), child_);
    EXPECT_NEAR(free->GetScreenX(), 300.0f, kTolerance);
    EXPECT_NEAR(free->GetScreenY(), 200.0f, kTolerance);
    EXPECT_NEAR(free->GetScreenAngle(), 45.0f, kTolerance);
    EXPECT_NEAR(free->GetScreenScaleY(), 1.0f, kTolerance);
    EXPECT_NEAR(free->GetScreenZ(), 3.0f, kTolerance);
    EXPECT_NEAR(free->GetAngle(), -45.0f, kTolerance);
}

TEST_F(ObjectTransform, UnrotatedScreenPositionIgnoresEveryAngle)
{
    MakeTurnedPair();
    // The unrotated position applies scale and offset but no turn: 10 × 2 + 100 = 120 and 0 + 100
    // = 100.
    EXPECT_FLOAT_EQ(child_->GetUnrotatedScreenX(), 120.0f);
    EXPECT_FLOAT_EQ(child_->GetUnrotatedScreenY(), 100.0f);
}

} // namespace
} // namespace ZAV
