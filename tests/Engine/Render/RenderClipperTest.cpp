/*
 * Tests the render clipper against a platform that records every clipping rectangle it is given.
 * Clippers push and pop rectangles on one shared stack. A push applies a rectangle only when it
 * differs from the one already in force, and an unclipped clipper falls back to the rectangle
 * beneath it or switches clipping off. ApplyRect's conversion of float corners into integer
 * rectangles is traced case by case, and the fixture's destructor resets the shared clipping after
 * each test.
 */
#include "Engine/Render/RenderClipper.h"

#include "support/LogCapture.h"
#include "support/QuadRecordingNRE.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace ZAV {
namespace {

using Test::CLogCapture;
using Test::CQuadRecordingPlatform;
using Test::CTempFolder;
using testing::ElementsAre;
using testing::IsEmpty;
using Clip = Test::CQuadRecordingNRE::SClipping;

class RenderClipper : public testing::Test {
protected:
    ~RenderClipper() override { ResetRenderClipping(); }
    std::vector<Clip>& Applied() { return platform_.Instance().clippings; }
    // Returns a clipper with its rectangle set; nothing reaches the platform until Push.
    static CRenderClipper Clipper(float x, float y, float width, float height)
    {
        CRenderClipper clipper;
        clipper.SetClippingRect(x, y, width, height);
        return clipper;
    }

    CLogCapture log_;
    CTempFolder folder_;
    CQuadRecordingPlatform platform_{folder_.Path()};
};

TEST_F(RenderClipper, ConsecutiveDrawsWithOneRectangleApplyItOnceAndAnUnclippedDrawGetsTheEnginesBack)
{
    const CRenderClipper engine = Clipper(0, 0, 1366, 768);
    const CRenderClipper first = Clipper(10, 10, 100, 100);
    const CRenderClipper second = Clipper(10, 10, 100, 100);
    const CRenderClipper unclipped;
    engine.Push();
    for (const CRenderClipper* object : {&first, &second, &unclipped}) {
        object->Push();
        object->Pop();
    }
    engine.Pop();
    // Only three rectangles are applied. The second clipper has the same rectangle as the first,
    // so its push changes nothing, and the unclipped push reapplies the engine's rectangle.
    EXPECT_THAT(Applied(), ElementsAre(Clip{0, 0, 1366, 768}, Clip{10, 10, 100, 100}, Clip{0, 0, 1366, 768}));
    ResetRenderClipping();
    // A reset applies Clip::None last and empties the stack.
    EXPECT_EQ(Applied().back(), Clip::None());
    EXPECT_EQ(GetClippingStackDepth(), 0);
}

TEST_F(RenderClipper, WithoutAnEngineRectangleAnUnclippedDrawSwitchesClippingOff)
{
    const CRenderClipper clipped = Clipper(5, 5, 10, 10);
    const CRenderClipper unclipped;
    clipped.Push();
    clipped.Pop();
    unclipped.Push();
    unclipped.Pop();
    EXPECT_THAT(Applied(), ElementsAre(Clip{5, 5, 10, 10}, Clip::None()));
}

// No rectangle is a call of its own (clipping off): a rectangle of no width, a NaN size or a NaN
// corner reaches the platform as a rectangle that holds nothing, on either axis.
TEST_F(RenderClipper, RectanglesAreAppliedFromTheFirstCornerWithTruncatedAbsoluteSizes)
{
    struct Case {
        nreRect rect;
        Clip applied;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The first corner is kept, truncated, and the far edge is that corner plus the absolute size;
    // corner and far edge are each clamped to ±1e9 before the size is taken. For example, (10.7,
    // 20.2)-(30.9, 40.9) applies corner (10, 20) with sizes 20.2 and 20.7, both truncated to 20.
    // For (-5e8, 0)-(-1e30, 768), the far edge -5e8 + 1e30 is clamped to 1e9, giving width 1e9 +
    // 5e8 = 1.5e9.
    const Case cases[] = {
        {nreRect(100, 100, 50, 120), Clip{100, 100, 50, 20}},
        {nreRect(-10, -10, -30, -40), Clip{-10, -10, 20, 30}},
        {nreRect(0, 0, -1e30f, 768), Clip{0, 0, 1000000000, 768}},
        {nreRect(10.7f, 20.2f, 30.9f, 40.9f), Clip{10, 20, 20, 20}},
        {nreRect(0, 0, 0, 768), Clip{0, 0, 0, 768}},
        {nreRect(0, 0, 1366, 0), Clip{0, 0, 1366, 0}},
        {nreRect(0, 0, 0, 0), Clip{0, 0, 0, 0}},
        {nreRect(0, 0, nan, 768), Clip{0, 0, 0, 0}},
        {nreRect(0, 0, 1366, nan), Clip{0, 0, 0, 0}},
        {nreRect(nan, 0, 1366, 768), Clip{0, 0, 0, 0}},
        {nreRect(0, nan, 1366, 768), Clip{0, 0, 0, 0}},
        // Far edges stay far enough for any target and near enough for int's sums.
        {nreRect(-1e30f, -1e30f, 1e30f, 1e30f), Clip{-1000000000, -1000000000, 2000000000, 2000000000}},
        // The far edge is reached from the corner before it is clamped.
        {nreRect(-5e8f, 0, -1e30f, 768), Clip{-500000000, 0, 1500000000, 768}},
        {nreRect(0, -2e9f, 1366, -1e30f), Clip{0, -1000000000, 1366, 2000000000}},
        {nreRect(-1e30f, 0, -2e30f, 768), Clip{-1000000000, 0, 1000000000, 768}},
        // An infinite corner has no far edge to reach.
        {nreRect(-inf, 0, 1366, 768), Clip{0, 0, 0, 0}},
        {nreRect(0, -inf, 1366, -inf), Clip{0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The trace names each case by its four floats, so a failing case can be told apart from
        // the others.
        SCOPED_TRACE(testing::Message() << c.rect.x1 << "," << c.rect.y1 << "," << c.rect.x2 << "," << c.rect.y2);
        // The record is cleared for each case, so each ApplyRect must yield exactly one recorded
        // call.
        Applied().clear();
        CRenderClipper::ApplyRect(c.rect);
        EXPECT_THAT(Applied(), ElementsAre(c.applied));
    }
}

TEST_F(RenderClipper, RepeatedPushesOfOneRectangleLeaveOneLingeringEntry)
{
    const CRenderClipper clipper = Clipper(1, 2, 3, 4);
    for (int i = 0; i < 3; ++i)
        clipper.Push();
    for (int i = 0; i < 3; ++i)
        clipper.Pop();
    EXPECT_EQ(GetClippingStackDepth(), 1);
    EXPECT_EQ(Applied().size(), 1u);
    ResetRenderClipping();
    EXPECT_EQ(GetClippingStackDepth(), 0);
}

TEST_F(RenderClipper, PopOnAnEmptyStackAndAssignWithoutSourceAreFailedChecks)
{
    CRenderClipper clipper = Clipper(1, 2, 3, 4);
    clipper.Pop();
    EXPECT_TRUE(log_.Contains("Assertion failed: (!clippingRectsStack.empty())"));
    clipper.AssignClippingRect(nullptr);
    EXPECT_TRUE(log_.Contains("Assertion failed: (other)"));
    EXPECT_TRUE(clipper.IsClippingSet());
    CRenderClipper copy;
    copy.AssignClippingRect(&clipper);
    EXPECT_EQ(copy.GetClippingRect().x2, 4.0f);
    copy.ResetClippingRect();
    EXPECT_FALSE(copy.IsClippingSet());
    EXPECT_THAT(Applied(), IsEmpty());
}

} // namespace
} // namespace ZAV
