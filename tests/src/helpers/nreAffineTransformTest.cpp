/*
 * Checks the affine transform helper: steps added with Translate, Rotate and Scale act on a point
 * in the order they were added, Multiply appends another transform after this one, and
 * TransformQuad moves only the four corner positions of a quad. Points go through the Map helper,
 * which wraps TransformPoint's output parameter. Rotations use a tolerance since sin and cos of
 * multiples of pi are not exact in float.
 */
#include "helpers/nreAffineTransform.h"

#include "core/nreMath.h"
#include "core/nreQuad.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace ZAV;

constexpr float kTolerance = 1e-5f;

// Returns the transformed point so expectations can read it directly.
nreVector Map(const nreAffineTransform& transform, float x, float y)
{
    nreVector out;
    transform.TransformPoint(out, nreVector(x, y));
    return out;
}

TEST(nreAffineTransform, StepsApplyInTheOrderTheyAreComposed)
{
    nreAffineTransform transform;
    transform.Translate(1, 0);
    transform.Rotate(std::numbers::pi_v<float> / 2);
    transform.Scale(2, 3);
    transform.Translate(10, 20);
    // (1, 1) -> (2, 1) -> turned a quarter (-1, 2) -> scaled (-2, 6) -> moved (8, 26).
    const nreVector p = Map(transform, 1, 1);
    EXPECT_NEAR(p.x, 8, kTolerance);
    EXPECT_NEAR(p.y, 26, kTolerance);

    // After Identity no step is left, so the point comes back exactly, without a tolerance.
    transform.Identity();
    const nreVector same = Map(transform, 3, -4);
    EXPECT_EQ(same.x, 3.0f);
    EXPECT_EQ(same.y, -4.0f);
}

// (1, 2) scaled by first is (2, 4); second moves it to (7, 4) and then turns it by pi to (-7, -4),
// and the combined transform must give the same.
TEST(nreAffineTransform, MultiplyAppliesTheOtherTransformAfterThisOne)
{
    nreAffineTransform first;
    first.Scale(2, 2);
    nreAffineTransform second;
    second.Translate(5, 0);
    second.Rotate(std::numbers::pi_v<float>);

    // A copy, so first stays unchanged for the step-by-step comparison.
    nreAffineTransform combined = first;
    combined.Multiply(second);
    const nreVector direct = Map(combined, 1, 2);
    const nreVector once = Map(first, 1, 2);
    const nreVector twice = Map(second, once.x, once.y);
    EXPECT_NEAR(direct.x, twice.x, kTolerance);
    EXPECT_NEAR(direct.y, twice.y, kTolerance);
    EXPECT_NEAR(direct.x, -7, kTolerance);
    EXPECT_NEAR(direct.y, -4, kTolerance);
}

TEST(nreAffineTransform, QuadCornersAreMappedInPlaceAndNothingElseChanges)
{
    nreQuad quad;
    const float xs[4] = {0, 10, 10, 0};
    const float ys[4] = {0, 0, 5, 5};
    // Texture coordinate and colour are set so the checks can show TransformQuad leaves them
    // alone.
    for (int i = 0; i < 4; ++i) {
        quad.v[i].x = xs[i];
        quad.v[i].y = ys[i];
        quad.v[i].tx = 0.5f;
        quad.v[i].col = 0xFF00FF00;
    }
    nreAffineTransform transform;
    transform.Scale(-1, 2);
    // Corner (10, 5) scales to (-10, 10) and then moves to (90, 10).
    transform.Translate(100, 0);
    transform.TransformQuad(quad);
    const float mappedX[4] = {100, 90, 90, 100};
    const float mappedY[4] = {0, 0, 10, 10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.v[i].x, mappedX[i]) << i;
        EXPECT_EQ(quad.v[i].y, mappedY[i]) << i;
        EXPECT_EQ(quad.v[i].tx, 0.5f);
        EXPECT_EQ(quad.v[i].col, 0xFF00FF00u);
    }
}

} // namespace
