/*
 * Registers CAmbientSound with Lua as "CAmbientSound", derived from CSoundBase, with its play,
 * stop and pause methods callable from scripts.
 */
#include "Audio/AudioScript.h"

#include "Audio/AmbientSound.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterAmbientSoundScript(lua_State* L)
{
    Lua::CClass<CAmbientSound>(L, "CAmbientSound")
        .Base<CSoundBase>()
        .Def("PlayAmbientSound", &CAmbientSound::PlayAmbientSound)
        .Def("StopAmbientSound", &CAmbientSound::StopAmbientSound)
        .Def("PauseAmbientSound", &CAmbientSound::PauseAmbientSound);
}

} // namespace ZAV
