/*
 * Builds one shader from its folder. Load reads the description file's uniform table into a map
 * from name to type and fixes the vertex and fragment paths. The constructor then asks the
 * platform to compile those two paths into a handle, and the destructor gives a non-null handle
 * back. The uniform setters look the name up only to report a type mismatch; the value always goes
 * on to the platform with the same handle, and every platform call goes through WithPlatform.
 */
#include "Engine/Shader/Shader.h"

#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"

#include <boost/property_tree/ptree.hpp>

namespace ZAV {

namespace {

constexpr std::string_view kShaderModule = ZAV_LOG_MODULE("Engine/Shader/Shader");
constexpr const char* kDescriptionFile = "shader.json";
constexpr const char* kVertexFile = "vertex";
constexpr const char* kFragmentFile = "fragment";

std::wstring ToWide(const FS::Path& path)
{
    return ToWideString(FS::ToString(path));
}

// Any other declared text, such as "vec2" or "bool", maps to kUnknownType, so either setter
// reports an error for that name on every call.
int TypeOf(const std::string& declared)
{
    if (declared == "float")
        return CShader::kFloatType;
    if (declared == "int")
        return CShader::kIntType;
    return CShader::kUnknownType;
}

} // namespace

CShader::CShader(const std::string& name, const FS::Path& folder) : name_(name)
{
    // Load must run first, because the platform call reads the two paths it fills.
    Load(folder);
    WithPlatform(
        [this](NRE& platform) { handle_ = platform.Shader_Load(ToWide(vertexPath_), ToWide(fragmentPath_)); });
}

CShader::~CShader()
{
    if (handle_)
        WithPlatform([this](NRE& platform) { platform.Shader_Free(handle_); });
}

void CShader::Load(const FS::Path& folder)
{
    boost::property_tree::ptree description;
    if (!ParseJsonString(LoadFileToString(FS::NormalizePath(folder / kDescriptionFile)), description)) {
        ReportError(kShaderModule, "Unable to parse shader.json while loading " + FS::ToString(folder));
        return;
    }
    vertexPath_ = FS::NormalizePath(folder / kVertexFile);
    fragmentPath_ = FS::NormalizePath(folder / kFragmentFile);
    for (const auto& [uniform, declared] : description.get_child("uniforms"))
        uniforms_[uniform] = TypeOf(declared.data());
}

int CShader::GetUniformType(const std::string& name) const
{
    const auto found = uniforms_.find(name);
    return found == uniforms_.end() ? kUnknownType : found->second;
}

void CShader::SetUniformFloat(const std::string& name, float value)
{
    if (uniforms_[name] != kFloatType)
        ReportError(kShaderModule, "Uniform '" + name + "' is not a float.");
    WithPlatform([&](NRE& platform) { platform.Shader_SetUniformFloat(handle_, name, value); });
}

// The platform's uniforms are 32-bit ints, as GL's are.
void CShader::SetUniformInt(const std::string& name, std::int64_t value)
{
    if (uniforms_[name] != kIntType)
        ReportError(kShaderModule, "Uniform '" + name + "' is not an int.");
    WithPlatform([&](NRE& platform) { platform.Shader_SetUniformInt(handle_, name, static_cast<int>(value)); });
}

} // namespace ZAV
