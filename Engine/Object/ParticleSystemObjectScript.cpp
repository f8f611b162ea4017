/*
 * Binds the particle system to Lua in three steps: the emitter's parameter struct with its numeric
 * properties, the emitter with Fire, Stop and its info, and CParticleSystemObject as a subclass of
 * CObject with its flags, generation switch and emitter getter. It also binds the global factory.
 * Because of the Base<CObject>() link, scripts can call every CObject method on a particle object.
 */
#include "Engine/Object/ParticleSystemObjectScript.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Object/ParticleSystemObject.h"
#include "Scripting/Binding/Binding.h"
#include "helpers/nreParticleSystem.h"

namespace ZAV {

void RegisterParticleSystemObjectScript(lua_State* state)
{
    // The particle sprite and the start and end colours stay out of the scripts' reach.
    using Info = nreParticleSystemInfo;
    // Each Property exposes one info field for scripts to read and write; a change to direction
    // takes effect on the next update, which also adds the screen angle when considerAngle is on.
    Lua::CClass<Info>(state, "nreParticleSystemInfo")
        .Property("alphaVar", &Info::alphaVar)
        .Property("colorVar", &Info::colorVar)
        .Property("spinVar", &Info::spinVar)
        .Property("spinEnd", &Info::spinEnd)
        .Property("spinStart", &Info::spinStart)
        .Property("sizeVar", &Info::sizeVar)
        .Property("sizeEnd", &Info::sizeEnd)
        .Property("sizeStart", &Info::sizeStart)
        .Property("tangentialAccelMax", &Info::tangentialAccelMax)
        .Property("tangentialAccelMin", &Info::tangentialAccelMin)
        .Property("radialAccelMax", &Info::radialAccelMax)
        .Property("radialAccelMin", &Info::radialAccelMin)
        .Property("gravityMax", &Info::gravityMax)
        .Property("gravityMin", &Info::gravityMin)
        .Property("speedMax", &Info::speedMax)
        .Property("speedMin", &Info::speedMin)
        .Property("spread", &Info::spread)
        .Property("direction", &Info::direction)
        .Property("particleLifeMax", &Info::particleLifeMax)
        .Property("particleLifeMin", &Info::particleLifeMin)
        .Property("lifetime", &Info::lifetime)
        .Property("emission", &Info::emission)
        .Property("relative", &Info::relative);
    Lua::CClass<nreParticleSystem>(state, "nreParticleSystem")
        .Def("Fire", &nreParticleSystem::Fire)
        .Def("Stop", &nreParticleSystem::Stop)
        .Property("info", &nreParticleSystem::info);
    Lua::CClass<CParticleSystemObject>(state, "CParticleSystemObject")
        .Base<CObject>()
        .Def("IsConsiderOpacity", &CParticleSystemObject::IsConsiderOpacity)
        .Def("SetConsiderOpacity", &CParticleSystemObject::SetConsiderOpacity)
        .Def("IsConsiderAngle", &CParticleSystemObject::IsConsiderAngle)
        .Def("SetConsiderAngle", &CParticleSystemObject::SetConsiderAngle)
        .Def("SetGeneration", &CParticleSystemObject::SetGeneration)
        .Def("GetParticleSystem", &CParticleSystemObject::GetParticleSystem, Lua::PartOfSelf());
    // The factory is bound with Lua::Adopt<2>(), which applies to its second argument, the
    // particle sprite.
    Lua::Function(state, "CreateParticleSystemObject", &CreateParticleSystemObject, Lua::Adopt<2>());
}

} // namespace ZAV
