/*
 * Exposes CSound to Lua as "CSound", declared with CSoundBase as its base so the base's methods
 * also apply, and adds play, cyclic play, stop, pause and cyclic-flag methods.
 */
#include "Audio/AudioScript.h"

#include "Audio/Sound.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterSoundScript(lua_State* L)
{
    Lua::CClass<CSound>(L, "CSound")
        .Base<CSoundBase>()
        .Def("PlaySound", &CSound::PlaySound)
        .Def("PlaySoundCyclic", &CSound::PlaySoundCyclic)
        .Def("StopSound", &CSound::StopSound)
        .Def("PauseSound", &CSound::PauseSound)
        .Def("SetCyclic", &CSound::SetCyclic)
        .Def("IsCyclic", &CSound::IsCyclic);
}

} // namespace ZAV
