/*
 * Wraps one particle emitter as a tree object. The constructor reads the emitter from a file
 * (falling back to an emitter with default info when the file cannot be read) and takes ownership
 * of the particle sprite. Each frame, Update and Render first place the emitter once, then move it
 * to the object's screen position. The first Update restarts emission unless SetGeneration already
 * ran, which sets fired_. Optional flags turn the emission by the screen angle and fade the
 * drawing by the screen opacity.
 */
#include "Engine/Object/ParticleSystemObject.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Object/ObjectFactory.h"
#include "Graphic/DrawingUtilities.h"
#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "helpers/nreParticleSystem.h"
#include "src/ZAVException.h"

namespace ZAV {

namespace {

constexpr const char* kParticleSystemObjectModule = ZAV_LOG_MODULE("Engine/Object/ParticleSystemObject");

std::unique_ptr<nreParticleSystem> MakeEmitter(const FS::Path& file, CAnimation* sprite)
{
    try {
        return std::make_unique<nreParticleSystem>(ToWideString(FS::ToString(file)), sprite);
    } catch (const ZAVException& error) {
        ReportError(kParticleSystemObjectModule,
                    FS::ToString(file) + " - particle system file cannot be read: " + error.what());
        // An emitter built from default-constructed info stands in for an unreadable file.
        return std::make_unique<nreParticleSystem>(nreParticleSystemInfo{});
    }
}

} // namespace

CParticleSystemObject::CParticleSystemObject(const FS::Path& file, CAnimation* particleSprite)
    : particleSystem_(MakeEmitter(file, particleSprite)), particleSprite_(particleSprite)
{
}

CParticleSystemObject::~CParticleSystemObject()
{
    if (owner_ != nullptr)
        owner_->RemoveParticleSystem(this);
    // The emitter is destroyed before the sprite it was given; left to the default, members would
    // be destroyed in reverse order, sprite first.
    particleSystem_.reset();
    particleSprite_.reset();
}

void CParticleSystemObject::PlaceEmitterFirstTime()
{
    if (placed_)
        return;
    placed_ = true;
    // Placed twice at one point: no path between the previous and the current place.
    particleSystem_->SetEmitterPosition(GetScreenX(), GetScreenY());
    particleSystem_->SetEmitterPosition(GetScreenX(), GetScreenY());
}

void CParticleSystemObject::SetGeneration(bool on)
{
    if (on)
        particleSystem_->Fire();
    else
        particleSystem_->Stop();
    fired_ = true;
}

void CParticleSystemObject::Update(float dt, InputContext&)
{
    PlaceEmitterFirstTime();
    if (!fired_) {
        // Stop then Fire restarts the emission from its beginning on the first update.
        fired_ = true;
        particleSystem_->Stop();
        particleSystem_->Fire();
        return;
    }
    // A non-visible object neither advances nor emits particles.
    if (!IsVisible())
        return;
    if (!considerAngle_) {
        particleSystem_->Update(dt);
        return;
    }
    // Turned for this step only: scripts read the file's direction back.
    const float direction = particleSystem_->info.direction;
    // The screen angle is converted with kDegreesToRadians and added to the file's direction.
    particleSystem_->info.direction = direction + GetScreenAngle() * kDegreesToRadians;
    particleSystem_->Update(dt);
    particleSystem_->info.direction = direction;
}

void CParticleSystemObject::Render()
{
    PlaceEmitterFirstTime();
    // The emitter follows the object's screen position every frame, even when no particle is
    // alive.
    particleSystem_->SetEmitterPosition(GetScreenX(), GetScreenY());
    if (particleSystem_->GetParticlesAlive() == 0)
        return;
    if (!considerOpacity_)
        particleSystem_->Render();
    else if (IsVisible())
        particleSystem_->Render(GetScreenOpacity());
}

CParticleSystemObject* CreateParticleSystemObject(const std::string& path, CAnimation* particleSprite)
{
    // The path is converted from UTF-8 and the new object is handed to the object manager.
    return ManageNewObject(std::make_unique<CParticleSystemObject>(FS::ToPath(path), particleSprite));
}

} // namespace ZAV
