// What one key generator call costs inside a frame: 100,000 position keys (the most one call may
// make) from the Bezier generator, forwards and backwards in time, and from the path generator
// over ten points; and the same number of keys added one by one in time order. Each run starts
// from an empty effector. The goal for a generator's 100,000 keys is well under 0.1 s: about 13 ms
// each (and 5 ms for the 100,000 added one by one) in a release build on an 8-core machine under
// a full load, where a search of the whole track for every key took 17 to 19 s.
//
// Keys added one by one against time order (a script that lays a path out from its end) must cost
// no more than keys in order, whatever their number: 100,000 and 200,000 of them in descending
// time, then read once. Each key moving all the keys after it took 0.6 s and 3.3 s for those.
#include "Engine/Effectors/Effector.h"
#include "Engine/Object/Object.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace ZAV;

constexpr unsigned kKeys = 100'000;
// Ten points make four curves: 25,000 keys each, the total cap.
constexpr unsigned kKeysPerCurve = kKeys / 4;

template <class AddKeys>
void RunOnFreshEffectors(benchmark::State& state, unsigned keys, AddKeys addKeys)
{
    CObject object;
    for (auto _ : state) {
        state.PauseTiming();
        auto effector = std::make_unique<CEffector>(&object);
        effector->InitPropertyTracks();
        state.ResumeTiming();
        addKeys(*effector);
        // A read takes the track as it will play.
        benchmark::DoNotOptimize(effector->GetKeyTime(PROPERTY_X, 0));
        state.PauseTiming();
        effector.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * keys);
}

void BezierGenerator(benchmark::State& state)
{
    RunOnFreshEffectors(state, kKeys, [](CEffector& effector) {
        effector.AddInterpolatedPositionKeys({0, 0}, {0, 100}, {100, 100}, {100, 0}, kKeys, 10.0f, 0.0f);
    });
}

void BezierGeneratorBackwardsInTime(benchmark::State& state)
{
    RunOnFreshEffectors(state, kKeys, [](CEffector& effector) {
        effector.AddInterpolatedPositionKeys({0, 0}, {0, 100}, {100, 100}, {100, 0}, kKeys, -10.0f, 10.0f);
    });
}

void PathGeneratorTenPoints(benchmark::State& state)
{
    RunOnFreshEffectors(state, kKeys, [](CEffector& effector) {
        std::vector<nreVector> points;
        for (int i = 0; i < 10; ++i)
            points.emplace_back(static_cast<float>(i * 10), static_cast<float>(i % 2 * 50));
        effector.AddInterpolatedPositionKeysEx(points, kKeysPerCurve, 10.0f, 0.0f);
    });
}

void AddKeyInTimeOrder(benchmark::State& state)
{
    RunOnFreshEffectors(state, kKeys, [](CEffector& effector) {
        for (unsigned k = 0; k < kKeys; ++k)
            effector.AddKey(PROPERTY_X, static_cast<float>(k) * 0.001f, static_cast<float>(k));
    });
}

void AddKeyInDescendingTimeOrder(benchmark::State& state)
{
    const auto keys = static_cast<unsigned>(state.range(0));
    RunOnFreshEffectors(state, keys, [keys](CEffector& effector) {
        for (unsigned k = keys; k-- > 0;)
            effector.AddKey(PROPERTY_X, static_cast<float>(k) * 0.001f, static_cast<float>(k));
    });
}

BENCHMARK(BezierGenerator)->Unit(benchmark::kMillisecond);
BENCHMARK(BezierGeneratorBackwardsInTime)->Unit(benchmark::kMillisecond);
BENCHMARK(PathGeneratorTenPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(AddKeyInTimeOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(AddKeyInDescendingTimeOrder)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

} // namespace
