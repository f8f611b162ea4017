/*
 * Exposes engine animations to Lua by registering the sprite, animation and CAnimation classes
 * with their methods, plus global functions that make, copy and delete animations. The makers take
 * the resource manager and the test-mode query from the process-wide animation services, so
 * SetAnimationServices must have run with a resource manager before a script calls them; otherwise
 * the error is reported and the script gets null. Paths arrive as strings and are turned into
 * file-system paths before the factory functions are called. Deleting refuses an animation that an
 * engine object has taken over.
 */
#include "Engine/Animation/AnimationScript.h"

#include "Engine/Animation/AnimationFactory.h"
#include "Engine/Animation/AnimationServices.h"
#include "Helpers/Log.h"
#include "Scripting/Binding/Binding.h"

#include <stdexcept>
#include <string>

namespace ZAV {

namespace {

constexpr const char* kAnimationScriptModule = ZAV_LOG_MODULE("Engine/Animation/AnimationScript");

CResourceManager* Resources()
{
    // Null until the engine has filled the services, or after it has emptied them.
    CResourceManager* resources = GetAnimationServices().resources;
    // The error is only reported, so each caller checks the result and gives the script null
    // rather than dereferencing null.
    if (resources == nullptr)
        ReportError(kAnimationScriptModule, "Animations cannot be made before the resource manager exists.");
    return resources;
}

bool IsTestMode()
{
    const SAnimationServices& services = GetAnimationServices();
    // An empty function object counts as not being in test mode, so the call is made only when one
    // was set.
    return services.isTestMode && services.isTestMode();
}

CAnimation* CreateAnimationStr(const std::string& path, float x, float y, float width, float height,
                               int framesCount, float fps)
{
    CResourceManager* resources = Resources();
    if (resources == nullptr)
        return nullptr;
    // The four floats become the source rectangle: a script's (0, 0, 64, 32, 4, 10) asks for four
    // 64 by 32 frames starting at (0, 0), played at 10 frames per second.
    return CreateAnimation(*resources, FS::ToPath(path), {x, y, width, height}, framesCount, fps);
}

CAnimation* CreateAnimationDelayLoadedStr(const std::string& path, float x, float y, float width, float height,
                                          int framesCount, float fps)
{
    CResourceManager* resources = Resources();
    if (resources == nullptr)
        return nullptr;
    return CreateAnimationDelayLoaded(*resources, IsTestMode(), FS::ToPath(path), {x, y, width, height},
                                      framesCount, fps);
}

CAnimation* CreateAnimationByPathStr(const std::string& path)
{
    CResourceManager* resources = Resources();
    return resources ? CreateAnimationByPath(*resources, FS::ToPath(path)) : nullptr;
}

CAnimation* CreateAnimationByPathDelayLoadedStr(const std::string& path)
{
    CResourceManager* resources = Resources();
    return resources ? CreateAnimationByPathDelayLoaded(*resources, IsTestMode(), FS::ToPath(path)) : nullptr;
}

CAnimation* CopyAnimation(CAnimation* source)
{
    // The copy constructor makes the new animation, which the script then owns like any made one;
    // a null source gives null.
    return source ? new CAnimation(*source) : nullptr;
}

// An animation that an engine object took over goes with that object; freeing it here would
// leave the owner with a freed picture.
void DeleteAnimation(CAnimation* animation)
{
    if (!animation)
        return;
    // An empty owner name means no engine object holds the animation, so the delete below goes
    // ahead.
    const std::string& owner = Lua::EngineOwnerOf(*animation);
    if (!owner.empty())
        throw std::invalid_argument("DeleteAnimation: the animation belongs to " + owner +
                                    " and goes with it; not deleted");
    delete animation;
}

void SetShaderByName(CAnimation& animation, const std::string& name)
{
    // The script passes only a name; the shader manager from the services is handed over with it.
    animation.SetShader(GetAnimationServices().shaders, name);
}

} // namespace

void RegisterAnimationScript(lua_State* state)
{
    // The three classes form a chain, each with the one before as its base, so the script methods
    // of nreSprite and nreAnimation also work on a CAnimation.
    Lua::CClass<nreSprite>(state, "nreSprite")
        .Def("SetFlip", &nreSprite::SetFlip)
        .Def("GetColor", &nreSprite::GetColor)
        .Def("CreateDistortionMesh", &nreSprite::CreateDistortionMesh)
        .Def("SetDistortionMeshDisplacement", &nreSprite::SetDistortionMeshDisplacement)
        .Def("RemoveDistortionMesh", &nreSprite::RemoveDistortionMesh)
        .Def("EnsureTextureLoaded", &nreSprite::EnsureTextureLoaded);
    Lua::CClass<nreAnimation>(state, "nreAnimation")
        .Base<nreSprite>()
        .Def("Play", &nreAnimation::Play)
        .Def("Stop", &nreAnimation::Stop)
        .Def("Resume", &nreAnimation::Resume)
        .Def("IsPlaying", &nreAnimation::IsPlaying)
        .Def("Rewind", &nreAnimation::Rewind)
        .Def("GetFrame", &nreAnimation::GetFrame)
        .Def("SetFrame", &nreAnimation::SetFrame)
        .Def("GetFrames", &nreAnimation::GetFrames)
        .Def("SetFrames", &nreAnimation::SetFrames)
        .Def("GetMode", &nreAnimation::GetMode)
        .Def("SetMode", &nreAnimation::SetMode)
        .Def("GetSpeed", &nreAnimation::GetSpeed)
        .Def("SetSpeed", &nreAnimation::SetSpeed)
        .Def("GetWidth", &nreAnimation::GetWidth)
        .Def("GetHeight", &nreAnimation::GetHeight)
        .Def("SetHotSpot", &nreAnimation::SetHotSpot)
        .Def("SetBlendMode", &nreAnimation::SetBlendMode)
        .Def("GetColor", &nreAnimation::GetColor);
    // SetShader is bound to the free helper above instead of a member, so the script passes just
    // the shader name.
    Lua::CClass<CAnimation>(state, "CAnimation")
        .Base<nreAnimation>()
        .Def("GetAnimationDuration", &CAnimation::GetAnimationDuration)
        .Def("SetTextureRect", &CAnimation::SetTextureRect)
        .Def("ChangeTextureRect", &CAnimation::ChangeTextureRect)
        .Def("GetHotX", &CAnimation::GetHotX)
        .Def("GetHotY", &CAnimation::GetHotY)
        .Def("SetColor", &CAnimation::SetColor)
        .Def("GetColorStr", &CAnimation::GetColorStr)
        .Def("SetShader", &SetShaderByName);
    // Free functions rather than methods: the makers return new CAnimation objects that the script
    // then owns.
    Lua::Function(state, "DeleteAnimation", &DeleteAnimation);
    Lua::Function(state, "CopyAnimation", &CopyAnimation);
    Lua::Function(state, "CreateAnimationByPathDelayLoadedStr", &CreateAnimationByPathDelayLoadedStr);
    Lua::Function(state, "CreateAnimationByPathStr", &CreateAnimationByPathStr);
    Lua::Function(state, "CreateAnimationDelayLoadedStr", &CreateAnimationDelayLoadedStr);
    Lua::Function(state, "CreateAnimationStr", &CreateAnimationStr);
}

} // namespace ZAV
