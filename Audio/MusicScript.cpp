/*
 * Registers CMusic for scripts as a subclass of CSoundBase, so music handles get the base methods
 * plus three music commands.
 */
#include "Audio/AudioScript.h"

#include "Audio/Music.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterMusicScript(lua_State* L)
{
    Lua::CClass<CMusic>(L, "CMusic")
        .Base<CSoundBase>()
        .Def("PlayMusic", &CMusic::PlayMusic)
        .Def("StopMusic", &CMusic::StopMusic)
        .Def("PauseMusic", &CMusic::PauseMusic);
}

} // namespace ZAV
