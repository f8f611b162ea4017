/*
 * Checks the mouse wrapper, which copies the test engine's pointer position into its own on each
 * update pass and carries its attached children with it. A SetXY made by code instead moves the
 * pointer, which is recorded in engine_.pointerMoves. The wrapper is never drawn, and Stop ends
 * the following.
 */
#include "Engine/Object/MouseWrapperObject.h"

#include "ObjectProbe.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ZAV {
namespace {

using Test::CProbe;
using Test::CTestEngine;
using Test::MakeProbe;
using testing::ElementsAre;
using testing::IsEmpty;

class MouseWrapper : public testing::Test {
protected:
    MouseWrapper() { engine_.manager->Update(0); }
    void Pass() { engine_.manager->Update(0.1f); }

    std::vector<std::string> journal_;
    CTestEngine engine_;
    CMouseWrapperObject* wrapper_ = CreateMouseWrapperObject();
};

TEST_F(MouseWrapper, FollowsTheMouseWithoutMovingThePointerBackAndNeverDraws)
{
    CProbe* follower = MakeProbe(journal_, "follower", wrapper_);
    // The child's offset of (5, -5) from the wrapper at (300, 400) gives the screen point (305,
    // 395) checked below.
    follower->SetXY(5, -5);
    Pass();
    engine_.mouseX = 300;
    engine_.mouseY = 400;
    // The journal is cleared after the first pass, so only the frame with the movement is checked:
    // one position notice, then the update.
    journal_.clear();
    Pass();
    EXPECT_EQ(wrapper_->GetX(), 300.0f);
    EXPECT_EQ(follower->GetScreenX(), 305.0f);
    EXPECT_EQ(follower->GetScreenY(), 395.0f);
    EXPECT_THAT(journal_, ElementsAre("follower:position", "follower:update"));
    // Following the mouse never pushes the pointer back, unlike the SetXY in the test further
    // down.
    EXPECT_THAT(engine_.pointerMoves, IsEmpty());
    EXPECT_FALSE(wrapper_->IsInRenderList());
    EXPECT_EQ(wrapper_->GetName(), "MouseWrapper");
}

TEST_F(MouseWrapper, AFrameWithoutMovementSendsNoPositionChange)
{
    CProbe* follower = MakeProbe(journal_, "follower", wrapper_);
    Pass();
    journal_.clear();
    // The mouse has not moved since the last pass, so the follower gets its update but no position
    // change.
    Pass();
    EXPECT_THAT(journal_, ElementsAre("follower:update"));
    (void)follower;
}

TEST_F(MouseWrapper, MovingTheWrapperMovesThePointerAndTheNextPassReadsItBack)
{
    wrapper_->SetXY(100, 200);
    // The pointer move is recorded at once, before any pass; the next pass then reads 100 back
    // without recording a second move.
    ASSERT_EQ(engine_.pointerMoves.size(), 1u);
    EXPECT_EQ(engine_.pointerMoves[0].x, 100.0f);
    EXPECT_EQ(engine_.pointerMoves[0].y, 200.0f);
    Pass();
    EXPECT_EQ(wrapper_->GetX(), 100.0f);
    EXPECT_EQ(engine_.pointerMoves.size(), 1u);
}

TEST_F(MouseWrapper, AStoppedWrapperNoLongerFollows)
{
    wrapper_->Stop();
    engine_.mouseX = 50;
    Pass();
    // The pointer moved to 50 after Stop, but the wrapper keeps its starting 0.
    EXPECT_EQ(wrapper_->GetX(), 0.0f);
}

} // namespace
} // namespace ZAV
