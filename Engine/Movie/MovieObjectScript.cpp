/*
 * Exposes movie objects to Lua. It registers the CMovieObject class, with CObject as its base, its
 * playback, timing, sound and hot-spot methods and its end actions, plus two global creators. One
 * creator hands new movies to the object manager; the other returns bare movies for composition
 * layers.
 */
#include "Engine/Movie/MovieObjectScript.h"

#include "Engine/Movie/MovieObject.h"
#include "Engine/Object/EndActionsScript.h"
#include "Engine/Object/ObjectFactory.h"
#include "Scripting/Binding/Binding.h"

#include <memory>

namespace ZAV {

namespace {

// Made with the given paths and handed to ManageNewObject, whose result goes back to the script.
// An empty sound path makes a silent movie.
CMovieObject* CreateMovieObject(const std::string& videoPath, const std::string& soundPath, bool alpha)
{
    return ManageNewObject(std::make_unique<CMovieObject>(FS::ToPath(videoPath), FS::ToPath(soundPath), alpha));
}

// A movie for a composition layer, which updates and draws it and owns it from then on: it is
// not added to the object manager.
CMovieObject* CreateRawMovieObject(const std::string& videoPath, bool alpha)
{
    // Given an empty sound path, so a raw movie never opens a sound stream. Whoever takes the
    // pointer must delete it.
    return new CMovieObject(FS::ToPath(videoPath), FS::Path(), alpha);
}

} // namespace

void RegisterMovieObjectScript(lua_State* state)
{
    Lua::CClass<CMovieObject> cls(state, "CMovieObject");
    // CObject as the base gives scripts the object methods on a movie as well.
    cls.Base<CObject>()
        .Def("SetCyclic", &CMovieObject::SetCyclic)
        .Def("IsPlaying", &CMovieObject::IsPlaying)
        .Def("StopMovie", &CMovieObject::StopMovie)
        .Def("PlayMovie", &CMovieObject::PlayMovie)
        .Def("IsCyclic", &CMovieObject::IsCyclic)
        .Def("GetSoundFadeInDuration", &CMovieObject::GetSoundFadeInDuration)
        .Def("SetSoundFadeInDuration", &CMovieObject::SetSoundFadeInDuration)
        .Def("GetSoundDelay", &CMovieObject::GetSoundDelay)
        .Def("SetSoundDelay", &CMovieObject::SetSoundDelay)
        .Def("GetVideoSpeed", &CMovieObject::GetVideoSpeed)
        .Def("SetVideoSpeed", &CMovieObject::SetVideoSpeed)
        .Def("GetSoundPath", &CMovieObject::GetSoundPath)
        .Def("GetVideoPath", &CMovieObject::GetVideoPath)
        .Def("GetNumFrames", &CMovieObject::GetNumFrames)
        .Def("SetDestroysOnEnd", &CMovieObject::SetDestroysOnEnd)
        .Def("IsDestroysOnEnd", &CMovieObject::IsDestroysOnEnd)
        .Def("GetFrameHeight", &CMovieObject::GetFrameHeight)
        .Def("GetFrameWidth", &CMovieObject::GetFrameWidth)
        .Def("Rewind", &CMovieObject::Rewind)
        .Def("SetCurrentTime", &CMovieObject::SetCurrentTime)
        .Def("GetCurrentTime", &CMovieObject::GetCurrentTime)
        .Def("GetPlayingTime", &CMovieObject::GetPlayingTime)
        .Def("GetDuration", &CMovieObject::GetDuration)
        .Def("GetFPS", &CMovieObject::GetFPS)
        .Def("SetHotSpot", &CMovieObject::SetHotSpot);
    // Adds the end-action methods, so scripts can set what runs when a run ends.
    DefEndActions(cls);
    Lua::Function(state, "CreateMovieObject", &CreateMovieObject);
    // Registered after the class, so its objects reach scripts typed as CMovieObject.
    Lua::Function(state, "CreateRawMovieObject", &CreateRawMovieObject);
}

} // namespace ZAV
