/*
 * Fixes the exact behaviour of the nreMath types, approximations included. NRE_FastInvSqrt uses
 * its own refinement constant, and nreVector's Normalize and Clamp inherit its error. Rotation,
 * signed angles and component-wise operators are checked as well. The nreRect checks cover a
 * clean, point-free state and results that do not depend on corner order. nreColor packs to ARGB
 * by truncating without clamping.
 */
#include "core/nreMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// This tolerance is for the trigonometric results; the checks built on the fast inverse square
// root use the looser 0.002.
constexpr float kNear = 1e-5f;

TEST(nreMath, FastInverseSquareRootUsesItsOwnRefinementStep)
{
    // 0.4999 rather than 0.5 in the refinement: the exact step would give 0.998307.
    EXPECT_NEAR(NRE_FastInvSqrt(1.0f), 0.998397f, 1e-6f);
    // A relative tolerance of 0.2 % of the expected 0.2.
    EXPECT_NEAR(NRE_FastInvSqrt(25.0f), 0.2f, 0.2f * 0.002f);
}

TEST(nreMath, VectorLengthNormalizeAndClamp)
{
    EXPECT_EQ(nreVector(3, 4).Length(), 5.0f);

    nreVector v(3, 4);
    // Normalize returns the same object, for chaining. Its result is only within 0.002 of unit
    // length, because it goes through the approximation.
    nreVector& same = v.Normalize();
    EXPECT_EQ(&same, &v);
    EXPECT_NEAR(v.x, 0.6f, 0.002f);
    EXPECT_NEAR(v.y, 0.8f, 0.002f);
    EXPECT_NEAR(v.Length(), 1.0f, 0.002f);
    EXPECT_NE(v.Length(), 1.0f) << "the approximation is part of the behaviour";

    nreVector zero;
    // The zero vector stays (0, 0) instead of being divided by its zero length.
    zero.Normalize();
    EXPECT_EQ(zero, nreVector(0, 0));

    nreVector unchanged(3, 4);
    // A vector shorter than the limit is left alone. The longer (3,4), of length 5, is scaled to
    // 2.5, which gives (1.5, 2.0) within the approximation's error.
    unchanged.Clamp(10);
    EXPECT_EQ(unchanged, nreVector(3, 4));
    nreVector clamped(3, 4);
    clamped.Clamp(2.5f);
    EXPECT_NEAR(clamped.x, 1.5f, 0.005f);
    EXPECT_NEAR(clamped.y, 2.0f, 0.005f);
}

TEST(nreMath, VectorRotationAndAngles)
{
    nreVector v(1, 0);
    nreVector& same = v.Rotate(kPi / 2);
    EXPECT_EQ(&same, &v);
    EXPECT_NEAR(v.x, 0.0f, kNear);
    EXPECT_NEAR(v.y, 1.0f, kNear);

    struct Case {
        nreVector from;
        const nreVector* to;
        float angle;
    };
    const nreVector up(0, 1), down(0, -1), left(-1, 0);
    // With a null target, Angle measures from the x axis. With a target, it gives the signed turn
    // from `from` to it: (1,0) to down is -π/2, and to left it is +π, not -π. (2,2) to up shows
    // that length does not matter.
    const Case cases[] = {
        {nreVector(0, 1), nullptr, kPi / 2}, {nreVector(-1, 0), nullptr, kPi}, {nreVector(1, 0), &up, kPi / 2},
        {nreVector(1, 0), &down, -kPi / 2},  {nreVector(1, 0), &left, kPi},    {nreVector(2, 2), &up, kPi / 4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.from.Angle(c.to), c.angle, kNear) << c.from.x << ',' << c.from.y;
    // Dot takes a pointer: 1·0 + 2·1 = 2.
    EXPECT_EQ(nreVector(1, 2).Dot(&up), 2.0f);
}

TEST(nreMath, VectorOperatorsWorkComponentByComponent)
{
    const nreVector a(1, 2), b(3, 5);
    EXPECT_EQ(a + b, nreVector(4, 7));
    EXPECT_EQ(b - a, nreVector(2, 3));
    EXPECT_EQ(-a, nreVector(-1, -2));
    EXPECT_EQ(a * 3, nreVector(3, 6));
    EXPECT_EQ(b / 2, nreVector(1.5f, 2.5f));
    nreVector c = a;
    (c += b) *= 2;
    EXPECT_EQ(c, nreVector(8, 14));
    // Comparison is exact, so even the smallest float difference makes the vectors unequal.
    EXPECT_FALSE(a == nreVector(1, 2.0000002f));
}

TEST(nreMath, CleanRectangleIsEmptyUntilItTakesAPoint)
{
    // A default rectangle contains no point and meets no rectangle. Its first Encapsulate sets
    // both corners to that point rather than growing from the origin.
    nreRect rect;
    EXPECT_TRUE(rect.IsClean());
    EXPECT_FALSE(rect.TestPoint(0, 0));
    EXPECT_FALSE(rect.Intersect(nreRect(-1, -1, 1, 1)));
    rect.Encapsulate(5, 7);
    EXPECT_FALSE(rect.IsClean());
    EXPECT_EQ(rect.x1, 5);
    EXPECT_EQ(rect.y1, 7);
    EXPECT_EQ(rect.x2, 5);
    EXPECT_EQ(rect.y2, 7);
    EXPECT_TRUE(rect.TestPoint(5, 7));
    rect.Encapsulate(-1, 10);
    EXPECT_EQ(rect.x1, -1);
    EXPECT_EQ(rect.y2, 10);
}

TEST(nreMath, RectangleSizesAndPointsIgnoreCornerOrder)
{
    // The corners are given reversed. Width and height are the absolute differences, and TestPoint
    // counts the border as inside whichever corner comes first.
    const nreRect rect(10, 20, 0, 5);
    EXPECT_EQ(rect.Width(), 10);
    EXPECT_EQ(rect.Height(), 15);
    EXPECT_TRUE(rect.TestPoint(0, 5)) << "the border is inside";
    EXPECT_TRUE(rect.TestPoint(10, 20));
    EXPECT_FALSE(rect.TestPoint(10.001f, 10));

    nreRect ordered = rect;
    ordered.OrderCorners();
    EXPECT_EQ(ordered.x1, 0);
    EXPECT_EQ(ordered.y1, 5);
    EXPECT_EQ(ordered.x2, 10);
    EXPECT_EQ(ordered.y2, 20);

    nreRect grown(10, 10, 0, 0);
    // Encapsulating a point already inside a reversed rectangle leaves the same extent, but the
    // corners come out ordered, with x1 = 0 and x2 = 10.
    grown.Encapsulate(5, 5);
    EXPECT_EQ(grown.x1, 0);
    EXPECT_EQ(grown.x2, 10);
}

TEST(nreMath, TouchingRectanglesDoNotIntersect)
{
    struct Case {
        nreRect a;
        nreRect b;
        bool intersect;
    };
    // A shared edge does not count as an intersection, but a one-unit overlap (9 to 10) does.
    // Reversed corners give the same answers, and each pair is also tested in the other order.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false}, {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
        {{0, 0, 10, 10}, {9, 9, 20, 20}, true},   {{10, 10, 0, 0}, {20, 20, 9, 9}, true},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true},     {{0, 0, 10, 10}, {11, 0, 20, 10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersect(c.b), c.intersect) << c.b.x1 << ',' << c.b.y1;
        EXPECT_EQ(c.b.Intersect(c.a), c.intersect) << c.b.x1 << ',' << c.b.y1;
    }
    // Only the rectangle asked looks at its clean flag.
    EXPECT_TRUE(nreRect(-1, -1, 1, 1).Intersect(nreRect()));
}

TEST(nreMath, ColourToArgbTruncatesWithoutClamping)
{
    // 0.5 × 255 = 127.5 truncates to 127 in the green byte. Further down, 1.5 × 255 = 382.5
    // truncates to 382, which overflows the blue byte into green.
    EXPECT_EQ(nreColor(1, 0.5f, 0, 1).GetARGB(), 0xFFFF7F00u);
    EXPECT_EQ(nreColor(0, 0, 0, 0).GetARGB(), 0u);
    // 2 x 255 = 510 spills into the alpha byte.
    EXPECT_EQ(nreColor(2, 0, 0, 0).GetARGB(), 0x01FE0000u);
    EXPECT_EQ(nreColor(0, 0, 1.5f, 0).GetARGB(), 382u);

    // += and * act on every channel, alpha included: the sum is (0.5, 0.5, 0.5, 1), and half of it
    // is (0.25, 0.25, 0.25, 0.5).
    nreColor sum(0.25f, 0.5f, 0, 1);
    sum += nreColor(0.25f, 0, 0.5f, 0);
    const nreColor half = sum * 0.5f;
    EXPECT_EQ(half.r, 0.25f);
    EXPECT_EQ(half.g, 0.25f);
    EXPECT_EQ(half.b, 0.25f);
    EXPECT_EQ(half.a, 0.5f);
}

} // namespace
