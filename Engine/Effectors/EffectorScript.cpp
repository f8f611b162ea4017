/*
 * Gives scripts the class CEffector and its methods, built in one pass by RegisterEffectorScript.
 * DefKeys adds the key-building methods and DefPlaying the playback ones. Most names go straight
 * to CEffector members. The two AddInterpolatedPositionKeysEx helpers are separate functions so
 * that a path can come from either an engine list or a plain script table.
 */
#include "Engine/Effectors/EffectorScript.h"

#include "Engine/Effectors/Effector.h"
#include "Scripting/Binding/Binding.h"

#include <vector>

namespace ZAV {

namespace {

// Takes the engine list by reference, so whatever AddInterpolatedPositionKeysEx changes in the
// vector stays in the caller's list.
void AddPathKeysFromList(CEffector& effector, std::vector<nreVector>& points, unsigned keysCount, float duration,
                         float startTime)
{
    effector.AddInterpolatedPositionKeysEx(points, keysCount, duration, startTime);
}

// A plain script table of Vectors works too; the points the path inserts are written back into
// it, as they are into an engine list.
void AddPathKeysFromTable(CEffector& effector, const Lua::CRef& table, unsigned keysCount, float duration,
                          float startTime)
{
    if (table.Type() != LUA_TTABLE)
        throw Lua::CBindingError("AddInterpolatedPositionKeysEx expects a list or a table of Vectors");
    std::vector<nreVector> points;
    // Reading stops at the first nil index, so a table {v1, v2, nil, v4} yields two points and v4
    // is never read or rewritten.
    for (int i = 1;; ++i) {
        const Lua::CRef point = table[i];
        if (point.Type() == LUA_TNIL)
            break;
        // A value that is not a Vector fails in the As conversion before the effector is touched.
        points.push_back(point.As<nreVector>());
    }
    effector.AddInterpolatedPositionKeysEx(points, keysCount, duration, startTime);
    // Writing back starts at index 1 and runs over every point the call left, so a path that grew
    // from 3 to 5 points fills indices 1 to 5.
    for (std::size_t i = 0; i < points.size(); ++i)
        table.Set(static_cast<int>(i + 1), points[i]);
}

void DefKeys(Lua::CClass<CEffector>& cls)
{
    // Both helpers are defined under the one script name AddInterpolatedPositionKeysEx: one for an
    // engine list, one for a table.
    cls.Def("AddKey", &CEffector::AddKey)
        .Def("AddInterpolatedPositionKeys", &CEffector::AddInterpolatedPositionKeys)
        .Def("AddInterpolatedPositionKeysEx", &AddPathKeysFromList)
        .Def("AddInterpolatedPositionKeysEx", &AddPathKeysFromTable)
        .Def("AddHarmoniouslyChangingLoopPropertyKeys", &CEffector::AddHarmoniouslyChangingLoopPropertyKeys)
        .Def("SetSmoothMode", &CEffector::SetSmoothMode)
        .Def("IsSmoothMode", &CEffector::IsSmoothMode)
        .Def("EraseAllKeys", &CEffector::EraseAllKeys);
}

void DefPlaying(Lua::CClass<CEffector>& cls)
{
    cls.Def("Play", &CEffector::Play)
        .Def("Stop", &CEffector::Stop)
        .Def("Resume", &CEffector::Resume)
        .Def("SetToStart", &CEffector::SetToStart)
        .Def("SetToFinish", &CEffector::SetToFinish)
        .Def("SetCurrentTime", &CEffector::SetCurrentTime)
        .Def("GetCurrentTime", &CEffector::GetCurrentTime)
        .Def("GetTotalTime", &CEffector::GetTotalTime)
        .Def("GetSpeed", &CEffector::GetSpeed)
        .Def("SetSpeed", &CEffector::SetSpeed)
        .Def("SetMode", &CEffector::SetMode)
        .Def("SetPositionsMode", &CEffector::SetPositionsMode)
        .Def("SetDestroysOnEnd", &CEffector::SetDestroysOnEnd)
        .Def("IsDestroysOnEnd", &CEffector::IsDestroysOnEnd)
        .Def("SetName", &CEffector::SetName)
        .Def("GetName", &CEffector::GetName);
}

} // namespace

// DefKeys and DefPlaying add to the same class object, so scripts see one CEffector carrying both
// groups of methods.
void RegisterEffectorScript(lua_State* state)
{
    Lua::CClass<CEffector> cls(state, "CEffector");
    DefKeys(cls);
    DefPlaying(cls);
}

} // namespace ZAV
