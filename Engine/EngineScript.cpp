/*
 * Registers into a Lua state everything of the engine that belongs to no other module: the value
 * types Rect and Vector, the CEngine class with its methods, the double and vector lists, and the
 * engine's global functions. RegisterEngineScript is the one exported entry and runs these
 * registrations in a fixed sequence. The class methods bind straight to CEngine, a few through
 * small wrappers. The string and texture globals find the engine through _ENGINE at every call;
 * when the engine or its services are missing, they report an error and give a fallback answer.
 */
#include "Engine/EngineScript.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Engine.h"
#include "Engine/Render/RenderClipper.h"
#include "Engine/Shader/ShaderManager.h"
#include "Helpers/BitwiseOperationHelpers.h"
#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ListScript.h"
#include "Scripting/ScriptFilesScript.h"
#include "Scripting/StringVectorScript.h"
#include "Strings/StringManager.h"
#include "Strings/StringUtils.h"
#include "core/nreMath.h"
#include "src/FileSystem.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace ZAV {

namespace {

// This is the module tag under which this file's ReportError calls are logged.
constexpr const char* kEngineScriptModule = ZAV_LOG_MODULE("Engine/EngineScript");

void RegisterRect(lua_State* state)
{
    // Scripts build a Rect either empty or from four floats, and read and write its corner
    // coordinates x1, y1, x2 and y2 directly.
    Lua::CClass<nreRect>(state, "Rect")
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .Property("x1", &nreRect::x1)
        .Property("y1", &nreRect::y1)
        .Property("x2", &nreRect::x2)
        .Property("y2", &nreRect::y2)
        .Def("Width", &nreRect::Width)
        .Def("Height", &nreRect::Height);
}

void RegisterVector(lua_State* state)
{
    // Dot and Angle go through lambdas because the C++ methods take the other vector by pointer.
    // Between two vectors only negation, addition, subtraction and equality are registered, while
    // multiplication and division take a float scale, so script code can write v * 2 but not v *
    // w.
    Lua::CClass<nreVector>(state, "Vector")
        .Constructor<>()
        .Constructor<float, float>()
        .Property("x", &nreVector::x)
        .Property("y", &nreVector::y)
        .Def("Dot", [](const nreVector& vector, const nreVector& other) { return vector.Dot(&other); })
        .Def("Length", &nreVector::Length)
        .Def("Rotate", &nreVector::Rotate)
        .Def("Angle", [](const nreVector& vector, const nreVector* other) { return vector.Angle(other); })
        .Def("Clamp", &nreVector::Clamp)
        .Def("Normalize", &nreVector::Normalize)
        .Operator<Lua::Negate>()
        .Operator<Lua::Add>()
        .Operator<Lua::Subtract>()
        .Operator<Lua::Multiply, float>()
        .Operator<Lua::Divide, float>()
        .Operator<Lua::Equal>();
}

// The engine takes the pattern over only when it keeps it: a refused pattern stays the script's.
void SetBackgroundPattern(CEngine& engine, CAnimation* pattern, bool tile)
{
    // CNotTaken tells the binding that the call kept nothing, so the adoption asked for by
    // AdoptIntoSlot where this function is registered does not happen.
    if (!engine.SetBackgroundPattern(pattern, tile))
        throw Lua::CNotTaken();
}

void RegisterEngineClass(lua_State* state)
{
    // Scripts reach the engine as this class, with the CRenderClipper methods inherited through
    // Base. The lambda entries call their method with the object alone. GetStreamingModeSettings
    // also receives a Lua state as its first argument, and it builds its table in that state.
    Lua::CClass<CEngine>(state, "CEngine")
        .Base<CRenderClipper>()
        .Def("GetMousePosition", &CEngine::GetMousePosition)
        .Def("OpenUrlFromFile", &CEngine::OpenUrlFromFile)
        .Def("RunFile", &CEngine::RunFile)
        .Def("GetUpdateCounterValue", &CEngine::GetUpdateCounterValue)
        .Def("GetCurrentViewportRect", &CEngine::GetCurrentViewportRect)
        .Def("IsFullscreen", &CEngine::IsFullscreen)
        .Def("IsAspectRatioCorrectionAllowed", &CEngine::IsAspectRatioCorrectionAllowed)
        .Def("Minimize", &CEngine::Minimize)
        .Def("ShouldExit", [](CEngine& engine) { return engine.ShouldExit(); })
        .Def("Exit", &CEngine::Exit)
        .Def("IsAudioDevicePresent", &CEngine::IsAudioDevicePresent)
        .Def("SetMouseMoveBlocked", &CEngine::SetMouseMoveBlocked)
        .Def("IsMouseMoveBlocked", &CEngine::IsMouseMoveBlocked)
        .Def("SetBackgroundPattern", &SetBackgroundPattern, Lua::AdoptIntoSlot<2>())
        .Def("IsKeyPressedDown", &CEngine::IsKeyPressedDown)
        .Def("IsKeyDown", &CEngine::IsKeyDown)
        .Def("IsKeyUp", &CEngine::IsKeyUp)
        .Def("GetPressedKey", &CEngine::GetPressedKey)
        .Def("UseTextureCache", &CEngine::UseTextureCache)
        .Def("IsTextureCacheUsed", &CEngine::IsTextureCacheUsed)
        .Def("SetFPS", &CEngine::SetFPS)
        .Def("GetFPS", &CEngine::GetFPS)
        .Def("GetCurrentTime", &CEngine::GetCurrentTime)
        .Def("SetTestMode", &CEngine::SetTestMode)
        .Def("SetSameZRenderLayotReorderEnabled", &CEngine::SetSameZRenderLayotReorderEnabled)
        .Def("IsSameZRenderLayotReorderEnabled", &CEngine::IsSameZRenderLayotReorderEnabled)
        .Def("IsPortalBuild", &CEngine::IsPortalBuild)
        .Def("IsDebugMode", &CEngine::IsDebugMode)
        .Def("IsSurveyMode", &CEngine::IsSurveyMode)
        .Def("IsDemoMode", &CEngine::IsDemoMode)
        .Def("IsVarnholtEdition", &CEngine::IsVarnholtEdition)
        .Def("IsPublisherBuild", [](const CEngine& engine) { return engine.IsPublisherBuild(); })
        .Def("IsHideVEBranding", &CEngine::IsHideVEBranding)
        .Def("GetLocalizationString", &CEngine::GetLocalizationString)
        .Def("GetOperatingSystem", &CEngine::GetOperatingSystem)
        .Def("IsAppFullyInitialized", [](const CEngine& engine) { return engine.IsAppFullyInitialized(); })
        .Def("SetAppFullyInitialized", &CEngine::SetAppFullyInitialized)
        .Def("IsStreamingModeEnabled", &CEngine::IsStreamingModeEnabled)
        .Def("GetStreamingModeSettings",
             [](lua_State* L, const CEngine& engine) { return engine.GetStreamingModeSettings(L); })
        .Def("SetDeltaTimeRatio", &CEngine::SetDeltaTimeRatio)
        .Def("GetDeltaTimeRatio", &CEngine::GetDeltaTimeRatio)
        .Def("PlaySystemSound", &CEngine::PlaySystemSound)
        .Def("InitFont", &CEngine::InitFont)
        .Def("GetShaderManager", &CEngine::GetShaderManager);
}

// The engine's services for the global functions, looked up at each call: scripts may run
// before the engine has made them, or without an engine at all.
CStringManager* Strings()
{
    // The result is null both when there is no engine and when the engine has no string manager
    // yet. Either way one error is reported per call, and each wrapper below turns null into its
    // fallback.
    CStringManager* strings = _ENGINE ? _ENGINE->GetStringManager() : nullptr;
    if (strings == nullptr)
        ReportError(kEngineScriptModule, "String tables cannot be read before the engine exists.");
    return strings;
}

bool HasStringRaw(const std::string& key)
{
    CStringManager* strings = Strings();
    // With no string tables, the key counts as absent.
    return strings && strings->HasStringRaw(key);
}

std::string GetStringRaw(const std::string& key)
{
    CStringManager* strings = Strings();
    // With no tables the answer is the not-found prefix followed by the key. A lookup of "TITLE"
    // therefore shows as that prefix plus "TITLE", never as an empty string.
    return strings ? strings->GetStringRaw(key) : CStringManager::kNotFoundPrefix + key;
}

bool HasString(const std::string& key)
{
    CStringManager* strings = Strings();
    return strings && strings->HasString(key);
}

std::string GetString(const std::string& key)
{
    CStringManager* strings = Strings();
    return strings ? strings->GetString(key) : CStringManager::kNotFoundPrefix + key;
}

void UpdateStringTable()
{
    // Without a string manager nothing is reloaded; only the error from Strings() remains.
    if (CStringManager* strings = Strings())
        strings->LoadStringTables();
}

// Loads the texture now and, while the texture cache is on, keeps it for the whole run. The
// answer is true for every path: a file that is missing or does not decode still gives a texture
// object, and the resource manager reports it.
bool PreCacheTexture(const std::string& path)
{
    CResourceManager* resources = _ENGINE ? _ENGINE->GetResourceManager() : nullptr;
    if (resources == nullptr) {
        ReportError(kEngineScriptModule,
                    path + " - textures cannot be cached before the resource manager exists.");
        // False comes only from a missing resource manager, never from a bad file.
        return false;
    }
    return resources->GetTexture(true, FS::ToPath(path)) != nullptr;
}

std::vector<std::string> ParseDirectory(const std::string& folder)
{
    // Each entry of the folder listing becomes a UTF-8 string, in the order FS::ListDirectory
    // gives.
    std::vector<std::string> names;
    for (const FS::Path& name : FS::ListDirectory(FS::ToPath(folder)))
        names.push_back(FS::ToString(name));
    return names;
}

// Path pieces for scripts, UTF-8 in and out.
template <FS::Path (*Piece)(const FS::Path&)>
std::string PathPiece(const std::string& path)
{
    // Piece is a path function fixed at compile time, so one template body serves the four Extract
    // functions registered below.
    return FS::ToString(Piece(FS::ToPath(path)));
}

void RegisterGlobalFunctions(lua_State* state)
{
    Lua::Function(state, "PerformBinaryBitwiseOperation", &PerformBinaryBitwiseOperation);
    Lua::Function(state, "PerformUnaryBitwiseOperation", &PerformUnaryBitwiseOperation);
    Lua::Function(state, "ParseDirectory", &ParseDirectory);
    Lua::Function(state, "IsFileExistsRaw", &IsFileExistsRaw);
    Lua::Function(state, "IsFileExists", &FS::IsFileExists);
    // The script names do not match the FS functions one to one: ExtractFilePath gives the parent
    // path, ExtractFullFileName the file name, ExtractFileName the stem and ExtractFileExtension
    // the extension.
    Lua::Function(state, "ExtractFilePath", &PathPiece<&FS::GetParentPath>);
    Lua::Function(state, "ExtractFullFileName", &PathPiece<&FS::GetFileName>);
    Lua::Function(state, "ExtractFileName", &PathPiece<&FS::GetStem>);
    Lua::Function(state, "ExtractFileExtension", &PathPiece<&FS::GetExtension>);
    Lua::Function(state, "GetLinesCount", &GetLinesCount);
    Lua::Function(state, "ExplodeTextBySeparator", &ExplodeTextBySeparator);
    // Script log lines carry no location and never run the error hook.
    Lua::Function(state, "LogError",
                  [](const std::string& text) { CLog::GetInstance().Error("Script: " + text); });
    Lua::Function(state, "LogWarning",
                  [](const std::string& text) { CLog::GetInstance().Warning("Script: " + text); });
    Lua::Function(state, "LogInfo", [](const std::string& text) { CLog::GetInstance().Info("Script: " + text); });
    // The string functions go through the wrappers above, so they answer even before the engine
    // exists.
    Lua::Function(state, "HasStringRaw", &HasStringRaw);
    Lua::Function(state, "GetStringRaw", &GetStringRaw);
    Lua::Function(state, "HasString", &HasString);
    Lua::Function(state, "GetString", &GetString);
    Lua::Function(state, "UpdateStringTable", &UpdateStringTable);
    Lua::Function(state, "PreCacheTexture", &PreCacheTexture);
    // The script-files functions add their own globals to the same state.
    RegisterScriptFilesScript(state);
}

} // namespace

void RegisterEngineScript(lua_State* L)
{
    RegisterEngineClass(L);
    RegisterStringVectorScript(L);
    // The list template is instantiated for double and nreVector, and scripts see each under the
    // name given here.
    RegisterList<double>(L, "vector_double");
    RegisterList<nreVector>(L, "vector_vector");
    RegisterRect(L);
    RegisterVector(L);
    RegisterGlobalFunctions(L);
}

} // namespace ZAV
