/*
 * Exposes CAEComposition to Lua as a global factory plus a class on the CAELayer base. The class
 * carries the composition's layer, time-line and end-action methods, registered group by group.
 */
#include "Engine/AE/AECompositionScript.h"

#include "Engine/AE/AEComposition.h"
#include "Engine/Object/EndActionsScript.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

namespace {

// A refused layer (with its error line) stays the script's.
void AddLayer(CAEComposition& composition, CAELayer* layer)
{
    // The CNotTaken exception is thrown when the composition refuses the layer. The
    // AdoptIntoSlot<2> binding below treats that as the layer not changing owner.
    if (!composition.AddLayer(layer))
        throw Lua::CNotTaken();
}

void DefLayers(Lua::CClass<CAEComposition>& cls)
{
    // RemoveLayer may only queue the layer. A name lookup from the script skips queued layers.
    cls.Def("AddLayer", &AddLayer, Lua::AdoptIntoSlot<2>())
        .Def("RemoveLayer", &CAEComposition::RemoveLayer)
        .Def("GetLayerByName", &CAEComposition::GetLayerByName)
        .Def("GetLayerByFullName", &CAEComposition::GetLayerByFullName)
        .Def("GetAllLayerFullNames", &CAEComposition::GetAllLayerFullNames)
        .Def("RegisterParentInfo", &CAEComposition::RegisterParentInfo);
}

void DefTimeLine(Lua::CClass<CAEComposition>& cls)
{
    // GetSpeed and both Rewind overloads are bound through lambdas. For Rewind, each lambda has a
    // single float or bool signature, so there is no ambiguity between the two members sharing
    // that name.
    cls.Def("SetDuration", &CAEComposition::SetDuration)
        .Def("GetDuration", &CAEComposition::GetDuration)
        .Def("GetPlayingTime", &CAEComposition::GetPlayingTime)
        .Def("SetSpeed", &CAEComposition::SetSpeed)
        .Def("GetSpeed", [](CAEComposition& composition) { return composition.GetSpeed(); })
        .Def("GetCurrentTime", &CAEComposition::GetCurrentTime)
        .Def("SetCyclic", &CAEComposition::SetCyclic)
        .Def("IsCyclic", &CAEComposition::IsCyclic)
        .Def("SetDestroysOnEnd", &CAEComposition::SetDestroysOnEnd)
        .Def("IsDestroysOnEnd", &CAEComposition::IsDestroysOnEnd)
        .Def("SetVisibleOnEnd", &CAEComposition::SetVisibleOnEnd)
        .Def("IsVisibleOnEnd", &CAEComposition::IsVisibleOnEnd)
        .Def("Play", &CAEComposition::Play)
        .Def("PlayFrom", &CAEComposition::PlayFrom)
        .Def("Pause", &CAEComposition::Pause)
        .Def("Resume", &CAEComposition::Resume)
        .Def("IsCompositionPaused", &CAEComposition::IsCompositionPaused)
        .Def("Rewind", [](CAEComposition& composition, float time) { composition.Rewind(time); })
        .Def("Rewind", [](CAEComposition& composition, bool toEnd) { composition.Rewind(toEnd); });
}

} // namespace

void RegisterAECompositionScript(lua_State* state)
{
    Lua::Function(state, "CreateAEComposition", &CreateAEComposition);
    Lua::CClass<CAEComposition> cls(state, "CAEComposition");
    cls.Base<CAELayer>();
    DefLayers(cls);
    DefTimeLine(cls);
    // The end-action methods come from the shared DefEndActions. InvokeEndActions, which fires
    // this composition's actions, is added here.
    DefEndActions(cls);
    cls.Def("InvokeEndActions", &CAEComposition::InvokeEndActions);
}

} // namespace ZAV
