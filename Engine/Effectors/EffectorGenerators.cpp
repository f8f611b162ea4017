/*
 * Builds key lists from curves: cubic Bezier paths for X and Y, a chain of Bezier curves through a
 * list of points, and a sine-shaped swing for one property. Each generator checks the key count
 * against a cap and the path against the time line, and builds the keys in local vectors. It then
 * hands them to AddGeneratedKeys, which drops non-finite keys and merges the rest into the track
 * in one pass.
 */
#include "Engine/Effectors/Effector.h"

#include "Engine/Effectors/EffectorModule.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace ZAV {

namespace {

// One generator call makes at most this many keys per track: a script passing a huge count by
// mistake gets an error line instead of a frozen game.
constexpr double kMaxGeneratedKeys = 100000.0;
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// The swing generator sets this: the loop bit alone, clearing reverse and ping-pong.
constexpr int kModeLoopOnly = kModeLoop;

// f = 0.5 gives the midpoint.
nreVector Lerp(const nreVector& from, const nreVector& to, float f)
{
    return nreVector(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
}

// The weights sum to 1: f = 0 gives p0, f = 1 gives p3, and f = 0.5 weights the points 1/8, 3/8,
// 3/8, 1/8.
nreVector CubicBezier(const nreVector& p0, const nreVector& p1, const nreVector& p2, const nreVector& p3, float f)
{
    const float w = 1.0f - f;
    const float a = w * w * w;
    const float b = 3.0f * f * w * w;
    const float c = 3.0f * f * f * w;
    const float d = f * f * f;
    return nreVector(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
}

// The count is what the whole call asks for: a path of many curves counts the keys of all.
bool TooManyKeys(double count, const std::string& name)
{
    if (!(count > kMaxGeneratedKeys))
        return false;
    ReportError(kEffectorModule,
                name + " - " + std::to_string(count) + " keys asked of one generator call; nothing added.");
    return true;
}

// Keys outside the time line would each be refused: a path that leaves it is refused whole.
bool PathFitsTimeLine(float startTime, float duration, const std::string& owner)
{
    return IsInRunRange(startTime, kRunTimeRange, kEffectorModule, owner, "path start time") &&
           IsInRunRange(startTime + duration, kRunTimeRange, kEffectorModule, owner, "path end time");
}

struct SPositionKeys {
    std::vector<PropertyKey> x;
    std::vector<PropertyKey> y;
};

void AppendBezierKeys(SPositionKeys& keys, const nreVector& p0, const nreVector& p1, const nreVector& p2,
                      const nreVector& p3, unsigned keysCount, float duration, float startTime)
{
    // keysCount 4 gives step 0.25 and five keys; with duration 2 and start 1 their times run from
    // 1 to 3. A count of 0 yields one key at the start.
    const float step = keysCount > 0 ? 1.0f / static_cast<float>(keysCount) : 0.0f;
    // The fraction is accumulated, as authored paths were timed with it.
    float f = 0.0f;
    for (unsigned k = 0; k <= keysCount; ++k, f += step) {
        const nreVector point = CubicBezier(p0, p1, p2, p3, f);
        const float time = f * duration + startTime;
        keys.x.push_back({time, point.x});
        keys.y.push_back({time, point.y});
    }
}

} // namespace

void CEffector::AddInterpolatedPositionKeys(const nreVector& p0, const nreVector& p1, const nreVector& p2,
                                            const nreVector& p3, unsigned keysCount, float duration,
                                            float startTime)
{
    // A zero count is reported but still adds that single key.
    ReportCheck(keysCount > 0, kEffectorModule, "keysCount > 0");
    if (TooManyKeys(keysCount, GetName()))
        return;
    if (!PathFitsTimeLine(startTime, duration, Described()))
        return;
    SPositionKeys keys;
    AppendBezierKeys(keys, p0, p1, p2, p3, keysCount, duration, startTime);
    AddGeneratedKeys(PROPERTY_X, std::move(keys.x), "AddInterpolatedPositionKeys");
    AddGeneratedKeys(PROPERTY_Y, std::move(keys.y), "AddInterpolatedPositionKeys");
}

void CEffector::AddInterpolatedPositionKeysEx(std::vector<nreVector>& points, unsigned keysCount, float duration,
                                              float startTime)
{
    if (points.size() < 2) {
        ReportError(kEffectorModule, "You should pass 2 or more track points to this function.");
        return;
    }
    // Two points become a straight curve, with the thirds inserted between them: p0, 1/3, 2/3, p1.
    if (points.size() == 2) {
        const nreVector p0 = points[0];
        const nreVector p1 = points[1];
        points.insert(points.begin() + 1, Lerp(p0, p1, 2.0f / 3.0f));
        points.insert(points.begin() + 1, Lerp(p0, p1, 1.0f / 3.0f));
    } else if (points.size() % 2 == 1) {
        const std::size_t middle = points.size() / 2;
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(middle), points[middle]);
    }
    if (points.size() == 4) {
        AddInterpolatedPositionKeys(points[0], points[1], points[2], points[3], keysCount, duration, startTime);
        return;
    }
    // Six points make 2 curves: the midpoint J of p2 and p3 is inserted, and the curves are p0 p1
    // p2 J and J p3 p4 p5.
    const std::size_t segments = (points.size() - 2) / 2;
    ReportCheck(keysCount > 0, kEffectorModule, "keysCount > 0");
    if (TooManyKeys(static_cast<double>(keysCount) * static_cast<double>(segments), GetName()) ||
        !PathFitsTimeLine(startTime, duration, Described()))
        return;
    // Each joint is the midpoint of its neighbours, so the path turns smoothly there.
    for (std::size_t i = 3; i < points.size() - 1; i += 3)
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(i), Lerp(points[i - 1], points[i], 0.5f));
    // The duration is split evenly among the curves.
    const float segmentDuration = duration / static_cast<float>(segments);
    // Neighbouring curves share their joint: the first key of a curve replaces the last of the
    // one before when their times are equal.
    SPositionKeys keys;
    for (std::size_t k = 0; k < segments && 3 * k + 3 < points.size(); ++k)
        AppendBezierKeys(keys, points[3 * k], points[3 * k + 1], points[3 * k + 2], points[3 * k + 3], keysCount,
                         segmentDuration, startTime + static_cast<float>(k) * segmentDuration);
    AddGeneratedKeys(PROPERTY_X, std::move(keys.x), "AddInterpolatedPositionKeysEx");
    AddGeneratedKeys(PROPERTY_Y, std::move(keys.y), "AddInterpolatedPositionKeysEx");
}

void CEffector::AddHarmoniouslyChangingLoopPropertyKeys(int property, float fromValue, float toValue,
                                                        float changeTimePeriod, float keyCount)
{
    // These two checks only report; the range checks below decide whether keys are added.
    if (changeTimePeriod <= 0.0f)
        ReportError(kEffectorModule,
                    std::to_string(changeTimePeriod) + " - change time period should be greater then 0.");
    if (keyCount <= 1.0f)
        ReportError(kEffectorModule, std::to_string(keyCount) + " - key count should be greater then 1.");
    if (!IsValidProperty(property)) {
        ReportError(kEffectorModule, "AddHarmoniouslyChangingLoopPropertyKeys - no effector property " +
                                         std::to_string(property) + ".");
        return;
    }
    if (TooManyKeys(keyCount, GetName()) ||
        !IsInRunRange(changeTimePeriod, kRunTimeRange, kEffectorModule, Described(), "change time period"))
        return;
    // From 0 to 10 gives amplitude 5 and centre 5. With keyCount 4 and period 2 the keys are (0,
    // 0), (0.5, 5), (1, 10), (1.5, 5), starting at fromValue.
    const float amplitude = (toValue - fromValue) * 0.5f;
    const float centre = fromValue + amplitude;
    std::vector<PropertyKey> keys;
    // A fractional count rounds up: 4.5 makes five keys at fractions i / 4.5.
    for (int i = 0; static_cast<float>(i) < keyCount; ++i) {
        const float fraction = static_cast<float>(i) / keyCount;
        const float angle = fraction * 2.0f * kPi - kHalfPi;
        const float value = static_cast<float>(std::sin(static_cast<double>(angle)) * amplitude + centre);
        keys.push_back({fraction * changeTimePeriod, value});
    }
    AddGeneratedKeys(property, std::move(keys), "AddHarmoniouslyChangingLoopPropertyKeys");
    // Replaces every mode bit set before.
    SetMode(kModeLoopOnly);
}

} // namespace ZAV
