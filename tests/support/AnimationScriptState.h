#pragma once

#include "Management/ResourceManagement/ResourceManager.h"

#include <memory>

class NRE;
struct lua_State;

namespace ZAV::Test {

// A script state of its own with the standard libraries, the binding layer and the animation
// classes, whose animations come from a resource manager of its own (without a loader thread)
// through the installed animation services. Register further classes on State().
class CAnimationScriptState {
public:
    explicit CAnimationScriptState(NRE& platform);
    ~CAnimationScriptState();
    CAnimationScriptState(const CAnimationScriptState&) = delete;
    CAnimationScriptState& operator=(const CAnimationScriptState&) = delete;

    lua_State* State() const { return L_; }
    CResourceManager& Resources() { return *resources_; }

private:
    std::unique_ptr<CResourceManager> resources_;
    lua_State* L_;
};

} // namespace ZAV::Test
