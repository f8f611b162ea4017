/*
 * Exposes CSoundBase to Lua scripts as the class "CSoundBase" on the given state. Each Def below
 * maps a Lua method name to the member function of the same name: name, play state, volume and
 * fading control, duration and position.
 */
#include "Audio/AudioScript.h"

#include "Audio/SoundBase.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterSoundBaseScript(lua_State* L)
{
    Lua::CClass<CSoundBase>(L, "CSoundBase")
        .Def("GetName", &CSoundBase::GetName)
        .Def("IsPlaying", &CSoundBase::IsPlaying)
        .Def("SetVolume", &CSoundBase::SetVolume)
        .Def("GetVolume", &CSoundBase::GetVolume)
        .Def("TurnVolumeTo", &CSoundBase::TurnVolumeTo)
        .Def("TurnVolumeToInitial", &CSoundBase::TurnVolumeToInitial)
        .Def("SetFadingRate", &CSoundBase::SetFadingRate)
        .Def("GetFadingRate", &CSoundBase::GetFadingRate)
        .Def("SetFading", &CSoundBase::SetFading)
        .Def("IsFading", &CSoundBase::IsFading)
        .Def("GetDuration", &CSoundBase::GetDuration)
        .Def("GetPosition", &CSoundBase::GetPosition)
        .Def("SetPosition", &CSoundBase::SetPosition);
}

} // namespace ZAV
