#pragma once

#include <functional>

namespace ZAV {

class CResourceManager;
class CShaderManager;

// What the script factories of engine animations use of the engine. The engine fills it at
// start-up, once its resource and shader managers exist, and empties it at shut-down.
struct SAnimationServices {
    CResourceManager* resources = nullptr;
    CShaderManager* shaders = nullptr;
    // The engine's test mode: delay-loaded animations are created loaded.
    std::function<bool()> isTestMode;
};

void SetAnimationServices(SAnimationServices services);
const SAnimationServices& GetAnimationServices();

} // namespace ZAV
