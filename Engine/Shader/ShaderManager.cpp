/*
 * Keeps the game's shaders in a map from lower-case folder name to owned CShader; Load fills it
 * from the configuration's folder list and Clear empties it. A quad takes a shader through
 * SetQuadShader, which sets the quad's handle and keeps the platform's register of shaded quads in
 * step. This lets Clear reset every registered quad after the handles are freed. Reload is Clear
 * followed by Load.
 */
#include "Engine/Shader/ShaderManager.h"

#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "core/NRE.h"
#include "core/nreQuad.h"
#include "helpers/nrePlatformAccess.h"

#include <boost/property_tree/ptree.hpp>

namespace ZAV {

namespace {

constexpr std::string_view kShaderManagerModule = ZAV_LOG_MODULE("Engine/Shader/ShaderManager");
constexpr const char* kFolderList = "shaders_folder_paths";

// The shader's name: the folder's last name, lower case ("Effects/Blur/" is "blur").
std::string NameOf(const FS::Path& folder)
{
    std::string text = FS::ToString(folder);
    // Trailing slashes are cut first, keeping at least one character, so "Effects/Blur/" is read
    // as "Effects/Blur" rather than as a path with an empty last part.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return ToLowerUtf8(FS::ToString(FS::GetStem(FS::ToPath(text))));
}

} // namespace

CShaderManager::CShaderManager(FS::Path shadersFolder) : shadersFolder_(std::move(shadersFolder))
{
}

CShaderManager::~CShaderManager()
{
    Clear();
}

void CShaderManager::Load()
{
    const FS::Path configPath = FS::NormalizePath(shadersFolder_ / kConfigFile);
    boost::property_tree::ptree config;
    if (!ParseJsonString(LoadFileToString(configPath), config)) {
        ReportError(kShaderManagerModule, "Failed to load property tree - " + FS::ToString(configPath));
    } else {
        for (const auto& entry : config.get_child(kFolderList)) {
            const FS::Path folder = FS::NormalizePath(shadersFolder_ / FS::ToPath(entry.second.data()));
            const std::string name = NameOf(folder);
            // A later folder with the same name, such as "A/Blur" after "B/blur", is skipped, and
            // the first one stays.
            if (shaders_.count(name) == 0)
                shaders_.emplace(name, std::make_unique<CShader>(name, folder));
        }
    }
    // Runs even when the configuration failed to parse; with no "default" shader, GetShader logs
    // the miss and the platform's default becomes null.
    SetDefaultShader(kDefaultShaderName);
}

void CShaderManager::Reload()
{
    // Clear must come first: Load skips names already in the map, so without it no shader would be
    // rebuilt.
    Clear();
    Load();
}

void CShaderManager::Clear()
{
    shaders_.clear();
    WithPlatform([](NRE& platform) { platform.Shader_ResetRegisteredQuads(); });
}

bool CShaderManager::HasShader(const std::string& name) const
{
    return shaders_.count(name) != 0;
}

CShader* CShaderManager::GetShader(const std::string& name)
{
    const auto found = shaders_.find(name);
    if (found == shaders_.end()) {
        ReportError(kShaderManagerModule, "Shader " + name + " was not found in ShaderManager.");
        return nullptr;
    }
    return found->second.get();
}

void CShaderManager::SetDefaultShader(const std::string& name)
{
    CShader* shader = GetShader(name);
    WithPlatform([shader](NRE& platform) { platform.Shader_SetDefault(shader ? shader->GetHandle() : nullptr); });
}

void CShaderManager::SetQuadShader(nreQuad& quad, const std::string& name)
{
    // An empty name skips the lookup, so it detaches the quad without logging an error; an unknown
    // name logs one and also detaches it.
    CShader* shader = name.empty() ? nullptr : GetShader(name);
    quad.shader = shader ? shader->GetHandle() : nullptr;
    WithPlatform([&quad](NRE& platform) {
        if (quad.shader)
            platform.Shader_RegisterQuad(&quad);
        else
            platform.Shader_UnregisterQuad(&quad);
    });
}

} // namespace ZAV
