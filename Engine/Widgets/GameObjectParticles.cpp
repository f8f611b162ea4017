/*
 * Manages the particle-system objects an object owns. Adding one creates it, attaches and places
 * it, and records it in the list. Each update copies this object's screen depth and place to every
 * system, and its opacity and angle where the system asks for them. Removal stops, unowns and
 * destroys a system. The depth offset and random placement are held once per object, so the system
 * added last sets them for all of them.
 */
#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/GameObject.h"
#include "Helpers/Random.h"
#include "Helpers/RunRanges.h"
#include "helpers/nreParticleSystem.h"

#include <algorithm>

namespace ZAV {

namespace {

// Matches the member's initial value, so a reset returns to the constructed state.
constexpr float kDefaultParticleDeltaZ = 0.1f;

} // namespace

CParticleSystemObject* CGameObject::AddParticleSystem(const std::string& path, CAnimation* particleSprite,
                                                      bool randomPlacement, float deltaZ)
{
    CParticleSystemObject* particleSystem = CreateParticleSystemObject(path, particleSprite);
    if (particleSystem == nullptr)
        return nullptr;
    // Generation is switched on before the system is attached and placed.
    particleSystem->SetGeneration(true);
    // Beside this object when it has a parent, so that the emitter does not take the picture's
    // turn and scale twice; the update keeps it on this object's screen place.
    if (CObject* parent = GetParent()) {
        particleSystem->AttachTo(parent);
        particleSystem->SetXY(GetX(), GetY());
    } else {
        particleSystem->AttachTo(this);
    }
    // This overwrites the shared offset: adding a second system with deltaZ 0.3 also puts the
    // first one 0.3 above this object from the next update on.
    particleDeltaZ_ = deltaZ;
    particleSystem->SetLayer(GetLayer());
    particleSystem->SetScreenZ(GetScreenZ() + deltaZ);
    particleSystem->SetOwner(this);
    particleSystems_.push_back(particleSystem);
    randomParticlePlacement_ = randomPlacement;
    return particleSystem;
}

void CGameObject::RemoveParticleSystem(CParticleSystemObject* particleSystem)
{
    const auto found = std::find(particleSystems_.begin(), particleSystems_.end(), particleSystem);
    if (found == particleSystems_.end())
        return;
    // Out of the list first: the particle system may be on its way out and tell us again.
    particleSystems_.erase(found);
    // The owner is cleared before Destroy, so after removal the system no longer points back at
    // this object.
    particleSystem->GetParticleSystem()->Stop(true);
    particleSystem->SetOwner(nullptr);
    particleSystem->Destroy();
}

void CGameObject::ResetParticleSystem()
{
    // Each removal erases the entry it was given, so taking the last entry each time always ends
    // the loop.
    while (!particleSystems_.empty())
        RemoveParticleSystem(particleSystems_.back());
    randomParticlePlacement_ = false;
    particleDeltaZ_ = kDefaultParticleDeltaZ;
}

void CGameObject::UpdateParticleSystems()
{
    for (CParticleSystemObject* particleSystem : particleSystems_) {
        particleSystem->SetScreenZ(GetScreenZ() + particleDeltaZ_);
        particleSystem->SetScreenXY(GetScreenX(), GetScreenY());
        if (particleSystem->IsConsiderOpacity())
            particleSystem->SetScreenOpacity(IsVisible() ? GetScreenOpacity() : 0.0f);
        if (particleSystem->IsConsiderAngle())
            particleSystem->SetScreenAngle(GetScreenAngle());
        // A new random point is drawn on every update, so the emitter jumps around the picture
        // from frame to frame.
        if (randomParticlePlacement_)
            MoveToRandomPointOfPicture(*particleSystem);
    }
}

void CGameObject::MoveToRandomPointOfPicture(CParticleSystemObject& particleSystem)
{
    if (!animation_)
        return;
    animation_->EnsureTextureLoaded();
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    animation_->GetTextureRect(left, top, width, height);
    const float hotX = animation_->GetHotX();
    const float hotY = animation_->GetHotY();
    // Drawn y first, then x.
    const int ry = RandomInt(WholePartAsInt(-hotY), WholePartAsInt(height - hotY));
    const int rx = RandomInt(WholePartAsInt(-hotX), WholePartAsInt(width - hotX));
    // The offsets are in unscaled texture pixels, so they are scaled by the screen scale and
    // turned by the screen angle.
    MoveLocally(particleSystem, static_cast<float>(rx) * GetScreenScaleX(),
                static_cast<float>(ry) * GetScreenScaleY(), GetScreenAngle());
}

} // namespace ZAV
