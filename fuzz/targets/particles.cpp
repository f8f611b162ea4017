// A particle file, then a system with its parameters fired and updated for a while. The first
// four bytes of a file mean nothing to the engine; here they are the time step of the updates.
#include "helpers/nreParticleSystem.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZAV::nreParticleSystemInfo info;
    if (!info.ReadFile(data, size))
        return 0;
    uint32_t stepBits = 0;
    std::memcpy(&stepBits, data, sizeof stepBits);
    const float steps[] = {1.0f / 60.0f, std::bit_cast<float>(stepBits), 0.5f};

    ZAV::nreParticleSystem system(info);
    system.TrackBoundingBox(true);
    system.FireAtPosition(100.0f, 100.0f);
    constexpr int kUpdates = 30;
    for (int i = 0; i < kUpdates; ++i) {
        system.SetEmitterPosition(100.0f + static_cast<float>(i), 100.0f - static_cast<float>(i));
        system.Update(steps[i % 3]);
        const int alive = system.GetParticlesAlive();
        if (alive < 0 || alive > ZAV::nreParticleSystem::MaxParticles) {
            std::fprintf(stderr, "%d particles alive\n", alive);
            std::abort();
        }
        system.Render(0.5f);
    }
    nreRect box;
    system.GetBoundingBox(box);
    system.Stop(true);
    return 0;
}
