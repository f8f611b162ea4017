#pragma once

struct lua_State;

namespace ZAV {

// The script class "CAudioManager" (no constructor: scripts reach the one manager as "AM").
void RegisterAudioManagerScript(lua_State* L);
// The script sound objects "CSoundBase", and "CSound", "CMusic" and "CAmbientSound" on it (no
// constructors: scripts get them from the screens that own them).
void RegisterSoundBaseScript(lua_State* L);
void RegisterSoundScript(lua_State* L);
void RegisterMusicScript(lua_State* L);
void RegisterAmbientSoundScript(lua_State* L);

} // namespace ZAV
