/*
 * Builds an isolated Lua state loaded with the standard libraries, the binding layer and the
 * animation script classes. It installs the global animation services so they point at a resource
 * manager owned by this object. Destruction reverses this: the binding closes the state, the
 * services are cleared, and then the resource manager is freed.
 */
#include "support/AnimationScriptState.h"

#include "Engine/Animation/AnimationScript.h"
#include "Engine/Animation/AnimationServices.h"
#include "Scripting/Binding/Binding.h"

#include <lua.hpp>

namespace ZAV::Test {

namespace {

SResourceManagerHooks WithoutLoader()
{
    SResourceManagerHooks hooks;
    // With the loader turned off, no loader thread is started.
    hooks.startLoader = false;
    return hooks;
}

} // namespace

CAnimationScriptState::CAnimationScriptState(NRE& platform)
    : resources_(std::make_unique<CResourceManager>(platform, WithoutLoader())), L_(luaL_newstate())
{
    // The services keep a raw pointer to resources_, so they must be cleared before that manager
    // is destroyed, as the destructor does.
    SetAnimationServices({resources_.get(), nullptr, [] { return false; }});
    luaL_openlibs(L_);
    Lua::Open(L_);
    RegisterAnimationScript(L_);
}

CAnimationScriptState::~CAnimationScriptState()
{
    Lua::Close(L_);
    // Runs after Lua::Close, so nothing still running in the state sees cleared services. The
    // manager itself is freed only after this body ends.
    SetAnimationServices({});
}

} // namespace ZAV::Test
