#include "Scripting/ScriptRegistration.h"

#include "Audio/AudioScript.h"
#include "Engine/Animation/AnimationScript.h"
#include "Engine/Effectors/AEEffectorScript.h"
#include "Engine/Effectors/EffectorScript.h"
#include "Engine/EngineScript.h"
#include "Engine/Movie/MovieObjectScript.h"
#include "Engine/Object/MouseWrapperObjectScript.h"
#include "Engine/Object/ObjectScript.h"
#include "Engine/Render/RenderClipperScript.h"
#include "Engine/Shader/ShaderScript.h"
#include "Management/Invokers/ScriptInvokeProviderScript.h"
#include "Management/Timer/ExecutionTimerScript.h"
#include "Management/Timer/TimerScript.h"

namespace ZAV {

const std::array<SScriptRegistration, kScriptRegistrationCount>& GetScriptRegistrations() {
    static const std::array<SScriptRegistration, kScriptRegistrationCount> registrations = {{
        {"RegisterRenderClipperScript", &RegisterRenderClipperScript},
        {"RegisterExecutionTimerScript", &RegisterExecutionTimerScript},
        {"RegisterEngineScript", &RegisterEngineScript},
        {"RegisterTimerScript", &RegisterTimerScript},
        {"RegisterAnimationScript", &RegisterAnimationScript},
        {"RegisterObjectScript", &RegisterObjectScript},
        {"RegisterAELayerScript", nullptr},
        {"RegisterAECompositionScript", nullptr},
        {"RegisterMouseWrapperScript", &RegisterMouseWrapperScript},
        {"RegisterCursorManagerScript", nullptr},
        {"RegisterEffectorScript", &RegisterEffectorScript},
        {"RegisterAEEffectorScript", &RegisterAEEffectorScript},
        {"RegisterWidgetObjectScript", nullptr},
        {"RegisterSliderScript", nullptr},
        {"RegisterCheckBoxScript", nullptr},
        {"RegisterEditTextObjectScript", nullptr},
        {"RegisterTextObjectScript", nullptr},
        {"RegisterButtonObjectScript", nullptr},
        {"RegisterListboxObjectScript", nullptr},
        {"RegisterProgressBarScript", nullptr},
        {"RegisterScreenObjectScript", nullptr},
        {"RegisterScriptedScreenScript", nullptr},
        {"RegisterHoTaskScript", nullptr},
        {"RegisterSceneScreenScript", nullptr},
        {"RegisterPanelScript", nullptr},
        {"RegisterConsoleScript", nullptr},
        {"RegisterScriptInvokeProviderScript", &RegisterScriptInvokeProviderScript},
        {"RegisterScreenManagerScript", nullptr},
        {"RegisterGameManagerScript", nullptr},
        {"RegisterGameStateScript", nullptr},
        {"RegisterGameObjectScript", nullptr},
        {"RegisterParticleSystemObjectScript", nullptr},
        {"RegisterMovieObjectScript", &RegisterMovieObjectScript},
        {"RegisterCreditsObjectScript", nullptr},
        {"RegisterWallpaperScript", nullptr},
        {"RegisterAudioManagerScript", &RegisterAudioManagerScript},
        {"RegisterSoundBaseScript", &RegisterSoundBaseScript},
        {"RegisterSoundScript", &RegisterSoundScript},
        {"RegisterMusicScript", &RegisterMusicScript},
        {"RegisterAmbientSoundScript", &RegisterAmbientSoundScript},
        {"RegisterShaderScript", &RegisterShaderScript},
        {"RegisterShaderManagerScript", &RegisterShaderManagerScript},
    }};
    return registrations;
}

void RegisterScriptClasses(lua_State* state) {
    for (const SScriptRegistration& registration : GetScriptRegistrations())
        if (registration.routine)
            registration.routine(state);
}

} // namespace ZAV
