/*
 * Collects each engine module's script registration routine, paired with its name as text, into
 * one fixed array, and hands that array to the script manager through a namespace-scope
 * initialiser. The array is a function-local static, so GetScriptRegistrations builds it on its
 * first call, and every later call, including the one in that initialiser, returns the same
 * object. The entries keep the order they are written in. For example, RegisterWidgetObjectScript
 * comes ahead of the slider, check box and text routines, and RegisterSoundBaseScript comes ahead
 * of the sound, music and ambient routines.
 */
#include "Engine/ScriptRegistrations.h"

#include "Audio/AudioScript.h"
#include "Engine/AE/AECompositionScript.h"
#include "Engine/AE/AELayerScript.h"
#include "Engine/Animation/AnimationScript.h"
#include "Engine/Console/ConsoleScript.h"
#include "Engine/Credits/CreditsObjectScript.h"
#include "Engine/Cursor/CursorManagerScript.h"
#include "Engine/Effectors/AEEffectorScript.h"
#include "Engine/Effectors/EffectorScript.h"
#include "Engine/EngineScript.h"
#include "Engine/Movie/MovieObjectScript.h"
#include "Engine/Object/MouseWrapperObjectScript.h"
#include "Engine/Object/ObjectScript.h"
#include "Engine/Object/ParticleSystemObjectScript.h"
#include "Engine/Render/RenderClipperScript.h"
#include "Engine/Saving/GameStateScript.h"
#include "Engine/Screens/HoTaskScript.h"
#include "Engine/Screens/PanelScript.h"
#include "Engine/Screens/SceneScreenScript.h"
#include "Engine/Screens/ScreenObjectScript.h"
#include "Engine/Screens/ScriptedScreenScript.h"
#include "Engine/Shader/ShaderScript.h"
#include "Engine/Wallpaper/WallpaperScript.h"
#include "Engine/Widgets/ButtonObjectScript.h"
#include "Engine/Widgets/CheckBoxScript.h"
#include "Engine/Widgets/EditTextObjectScript.h"
#include "Engine/Widgets/GameObjectScript.h"
#include "Engine/Widgets/ListboxObjectScript.h"
#include "Engine/Widgets/ProgressBarScript.h"
#include "Engine/Widgets/SliderScript.h"
#include "Engine/Widgets/TextObjectScript.h"
#include "Engine/Widgets/WidgetObjectScript.h"
#include "Management/Invokers/ScriptInvokeProviderScript.h"
#include "Management/Screens/GameManagerScript.h"
#include "Management/Screens/ScreenManagerScript.h"
#include "Management/Timer/ExecutionTimerScript.h"
#include "Management/Timer/TimerScript.h"

namespace ZAV {

// Returns a reference rather than a copy. The array is never rebuilt, and a caller may keep the
// reference for the whole run, since a function-local static lives until the program ends.
const std::array<SScriptRegistration, kScriptRegistrationCount>& GetScriptRegistrations()
{
    // The inner braces initialise the std::array's built-in array. The list must hold exactly
    // kScriptRegistrationCount entries: one more fails to compile, and one fewer leaves the last
    // entry initialised from empty braces, with no routine. Adding a module therefore means adding
    // its entry here and raising the count in the header at the same time.
    static const std::array<SScriptRegistration, kScriptRegistrationCount> registrations = {{
        {"RegisterRenderClipperScript", &RegisterRenderClipperScript},
        {"RegisterExecutionTimerScript", &RegisterExecutionTimerScript},
        {"RegisterEngineScript", &RegisterEngineScript},
        {"RegisterTimerScript", &RegisterTimerScript},
        {"RegisterAnimationScript", &RegisterAnimationScript},
        {"RegisterObjectScript", &RegisterObjectScript},
        {"RegisterAELayerScript", &RegisterAELayerScript},
        {"RegisterAECompositionScript", &RegisterAECompositionScript},
        {"RegisterMouseWrapperScript", &RegisterMouseWrapperScript},
        {"RegisterCursorManagerScript", &RegisterCursorManagerScript},
        {"RegisterEffectorScript", &RegisterEffectorScript},
        {"RegisterAEEffectorScript", &RegisterAEEffectorScript},
        {"RegisterWidgetObjectScript", &RegisterWidgetObjectScript},
        {"RegisterSliderScript", &RegisterSliderScript},
        {"RegisterCheckBoxScript", &RegisterCheckBoxScript},
        {"RegisterEditTextObjectScript", &RegisterEditTextObjectScript},
        {"RegisterTextObjectScript", &RegisterTextObjectScript},
        {"RegisterButtonObjectScript", &RegisterButtonObjectScript},
        {"RegisterListboxObjectScript", &RegisterListboxObjectScript},
        {"RegisterProgressBarScript", &RegisterProgressBarScript},
        {"RegisterScreenObjectScript", &RegisterScreenObjectScript},
        {"RegisterScriptedScreenScript", &RegisterScriptedScreenScript},
        {"RegisterHoTaskScript", &RegisterHoTaskScript},
        {"RegisterSceneScreenScript", &RegisterSceneScreenScript},
        {"RegisterPanelScript", &RegisterPanelScript},
        {"RegisterConsoleScript", &RegisterConsoleScript},
        {"RegisterScriptInvokeProviderScript", &RegisterScriptInvokeProviderScript},
        {"RegisterScreenManagerScript", &RegisterScreenManagerScript},
        {"RegisterGameManagerScript", &RegisterGameManagerScript},
        {"RegisterGameStateScript", &RegisterGameStateScript},
        {"RegisterGameObjectScript", &RegisterGameObjectScript},
        {"RegisterParticleSystemObjectScript", &RegisterParticleSystemObjectScript},
        {"RegisterMovieObjectScript", &RegisterMovieObjectScript},
        {"RegisterCreditsObjectScript", &RegisterCreditsObjectScript},
        {"RegisterWallpaperScript", &RegisterWallpaperScript},
        {"RegisterAudioManagerScript", &RegisterAudioManagerScript},
        {"RegisterSoundBaseScript", &RegisterSoundBaseScript},
        {"RegisterSoundScript", &RegisterSoundScript},
        {"RegisterMusicScript", &RegisterMusicScript},
        {"RegisterAmbientSoundScript", &RegisterAmbientSoundScript},
        {"RegisterShaderScript", &RegisterShaderScript},
        {"RegisterShaderManagerScript", &RegisterShaderManagerScript},
    }};
    // The language initialises the static only once, even when two threads make the first call
    // together.
    return registrations;
}

namespace {

// Hands the list to the script manager before main, so that every script state of the program
// (and of every test program) knows the engine's classes.
[[maybe_unused]] const bool handedOver = (SetScriptRegistrations(GetScriptRegistrations()), true);

} // namespace

} // namespace ZAV
