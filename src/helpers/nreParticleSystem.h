#pragma once

#include "Helpers/nreLiveObject.h"
#include "core/nreMath.h"
#include "helpers/nreParticle.h"
#include "helpers/nreParticleSystemInfo.h"
#include "helpers/nrePlatformReference.h"

#include <array>
#include <string>

namespace ZAV {

// An emitter with a fixed pool of particles. Each update ages and moves the live particles and
// emits new ones along the path the emitter moved since the last update; each draw renders every
// live particle with the one sprite of the parameter record. Scripts reach it (and its `info`)
// through the particle-system object that owns it: handles left over after the object is gone
// are dead, not dangling.
class nreParticleSystem : public nreLiveObject {
public:
    static constexpr int MaxParticles = 500;
    // Ages of the system that are not seconds since Fire.
    static constexpr float NotEmitting = -2.0f;
    static constexpr float EmittingForever = -1.0f;

    // The parameters from a particle file found on disk or in a pack, drawn with the sprite. A
    // file that cannot be read or is too short is reported and leaves a system that emits
    // nothing and draws nothing. A file found nowhere throws the file reading's ZAVException.
    nreParticleSystem(const std::wstring& fileName, nreSprite* sprite);
    explicit nreParticleSystem(const nreParticleSystemInfo& parameters);
    // The copy has the whole state with every particle, and its own platform reference.
    nreParticleSystem(const nreParticleSystem&) = default;
    nreParticleSystem& operator=(const nreParticleSystem&) = default;

    void Fire();
    void FireAtPosition(float x, float y);
    // killParticles removes the live particles at once; otherwise they finish their lives.
    void Stop(bool killParticles = false);
    void SetEmitterPosition(float x, float y);
    void Update(float dt);
    void Render();
    // The particles' alpha is multiplied by the opacity.
    void Render(float opacity);

    // The box of the live particles' positions while tracking is on, times the scale.
    void GetBoundingBox(nreRect& rect) const;
    void TrackBoundingBox(bool track) { updateBoundingBox_ = track; }
    // Added to every particle's position when drawing.
    void SetOffset(float x, float y) { offset_ = nreVector(x, y); }
    // Applied to positions, sizes and the bounding box when drawing.
    void SetScale(float scale) { scale_ = scale; }

    float GetAge() const { return age_; }
    int GetParticlesAlive() const { return particlesAlive_; }
    const nreParticle& GetParticle(int index) const { return particles_[index]; }

    // Draws from the process-wide generator.
    static float RandomFloat(float a, float b);
    static int RandomInt(int a, int b);

    nreParticleSystemInfo info;

private:
    void UpdateParticles(float dt);
    void Emit(float dt);
    void Spawn(nreParticle& particle);
    void Draw(float opacity);

    nrePlatformReference platform_;
    float age_ = NotEmitting;
    float emissionResidue_ = 0.0f;
    nreVector previousLocation_;
    nreVector location_;
    nreVector offset_;
    float scale_ = 1.0f;
    int particlesAlive_ = 0;
    nreRect boundingBox_;
    bool updateBoundingBox_ = false;
    std::array<nreParticle, MaxParticles> particles_{};
};

} // namespace ZAV
