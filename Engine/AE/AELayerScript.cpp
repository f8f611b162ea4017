#include "Engine/AE/AELayerScript.h"

#include "Engine/AE/AELayer.h"
#include "Engine/Effectors/AEEffector.h"
#include "Engine/EngineServices.h"
#include "Engine/Movie/MovieObject.h"
#include "Engine/Object/ObjectManager.h"
#include "Helpers/Log.h"
#include "Scripting/Binding/Binding.h"

#include <memory>

namespace ZAV {

namespace {

constexpr std::string_view kAELayerScriptModule = ZAV_LOG_MODULE("Engine/AE/AELayer");

CAELayer* NamedLayer(std::unique_ptr<CAELayer> layer, const std::string& name)
{
    layer->Init();
    layer->SetName(name);
    return layer.release();
}

// The layer takes its source over. The script owns the new layer until a composition adopts it,
// so a layer never added is collected with its source.
CAELayer* CreateAnimationLayer(CAnimation* animation, const std::string& name)
{
    return NamedLayer(std::make_unique<CAELayer>(std::unique_ptr<CAnimation>(animation), nullptr), name);
}

// For a raw movie (CreateRawMovieObject), which nothing else updates or draws. A movie that the
// object manager or another layer already owns would be deleted twice: refused, and the movie
// stays where it was.
CAELayer* CreateMovieLayer(CMovieObject* movie, const std::string& name)
{
    if (!movie)
        return nullptr;
    const CObjectManager* manager = GetEngineServices().GetObjectManager();
    if (movie->IsOwnedByLayer() || (manager && manager->IsManaged(movie))) {
        ReportError(kAELayerScriptModule, "ScriptCreateAELayer: the movie \"" + movie->GetVideoPath() +
                                              "\" already has an owner; a layer takes only a movie made by "
                                              "CreateRawMovieObject, once.");
        throw Lua::CNotTaken();
    }
    return NamedLayer(std::make_unique<CAELayer>(nullptr, std::unique_ptr<IAELayerMovie>(movie)), name);
}

} // namespace

void RegisterAELayerScript(lua_State* state)
{
    Lua::Function(state, "ScriptCreateAELayer", &CreateAnimationLayer, Lua::Owned(), Lua::Adopt<1>());
    Lua::Function(state, "ScriptCreateAELayer", &CreateMovieLayer, Lua::Owned(), Lua::Adopt<1>());
    Lua::CClass<CAELayer>(state, "CAELayer")
        .Base<CObject>()
        .Def("GetAnimation", &CAELayer::GetAnimation)
        .Def("GetVideo", [](CAELayer& layer) { return dynamic_cast<CMovieObject*>(layer.GetVideo()); })
        .Def("GetEffector", [](CAELayer& layer) { return layer.GetEffector(); })
        // The layer's own method hides the object's one of the same name, which stays callable.
        .Def("GetEffector",
             [](CAELayer& layer, const std::string& name) { return layer.CObject::GetEffector(name); })
        .Def("GetParentLayer", &CAELayer::GetParentLayer)
        .Def("SetParentLayer", &CAELayer::SetParentLayer)
        .Def("SetHotSpot", &CAELayer::SetHotSpot)
        .Def("SetBlendMode", &CAELayer::SetBlendMode)
        .Def("SetBlendColor", &CAELayer::SetBlendColor)
        .Def("SetVisible", [](CAELayer& layer, bool visible) { layer.SetVisible(visible); })
        .Def("SetShader", [](CAELayer& layer, const std::string& name) { layer.SetShader(name); })
        .Def("SetFrameSynchronizationActive", &CAELayer::SetFrameSynchronizationActive);
}

} // namespace ZAV
