#pragma once

#include "Engine/Object/Object.h"
#include "src/FileSystem.h"

#include <memory>
#include <string>

namespace ZAV {

class CAnimation;
class CParticleSystemObject;
class nreParticleSystem;

// What carries particle-system objects along (a game object): told when one of them goes.
class IParticleSystemOwner {
public:
    virtual void RemoveParticleSystem(CParticleSystemObject* particleSystem) = 0;

protected:
    ~IParticleSystemOwner() = default;
};

// One particle emitter of the platform layer placed in the object tree: it owns the emitter and
// its particle sprite, moves the emitter to its own screen position every frame, can turn the
// emission with its screen angle and fade the particles with its screen opacity, and fires the
// emitter on its first update.
class CParticleSystemObject : public CObject {
public:
    // Reads the emitter's parameters from the particle file (disk or packs); a file that cannot
    // be read leaves an emitter without parameters, which never shows a particle.
    CParticleSystemObject(const FS::Path& file, CAnimation* particleSprite);
    ~CParticleSystemObject() override;

    void Update(float dt, InputContext& input) override;
    void Render() override;

    // On: fires the emitter; off: stops the emission and lets the live particles finish. Either
    // way the first update leaves the emitter as it is.
    void SetGeneration(bool on);
    void SetConsiderAngle(bool consider) { considerAngle_ = consider; }
    bool IsConsiderAngle() const { return considerAngle_; }
    // Draw the particles with the screen opacity, and only while the object is visible.
    void SetConsiderOpacity(bool consider) { considerOpacity_ = consider; }
    bool IsConsiderOpacity() const { return considerOpacity_; }
    nreParticleSystem* GetParticleSystem() const { return particleSystem_.get(); }

    // The game object it is attached to, told when this object goes; null for none.
    void SetOwner(IParticleSystemOwner* owner) { owner_ = owner; }
    IParticleSystemOwner* GetOwner() const { return owner_; }

private:
    // The emitter's first place is where the object is, without a path from the origin: new
    // particles are spread along the path the emitter moved, and the first ones would otherwise
    // trail in from the screen's corner.
    void PlaceEmitterFirstTime();

    std::unique_ptr<nreParticleSystem> particleSystem_;
    std::unique_ptr<CAnimation> particleSprite_;
    IParticleSystemOwner* owner_ = nullptr;
    bool fired_ = false;
    bool placed_ = false;
    bool considerAngle_ = false;
    bool considerOpacity_ = false;
};

// Makes one from the UTF-8 path and hands it to the object manager (null without one); the
// caller attaches it to a parent.
CParticleSystemObject* CreateParticleSystemObject(const std::string& path, CAnimation* particleSprite);

} // namespace ZAV
