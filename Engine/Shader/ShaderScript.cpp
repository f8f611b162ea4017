/*
 * Binds the shader and shader manager classes for scripts. A shader exposes its name and the two
 * uniform setters; the manager exposes lookup, the choice of default and Reload, which destroys
 * every CShader a script may still hold.
 */
#include "Engine/Shader/ShaderScript.h"

#include "Engine/Shader/Shader.h"
#include "Engine/Shader/ShaderManager.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterShaderScript(lua_State* L)
{
    Lua::CClass<CShader>(L, "CShader")
        .Def("GetName", &CShader::GetName)
        .Def("SetUniformInt", &CShader::SetUniformInt)
        .Def("SetUniformFloat", &CShader::SetUniformFloat);
}

void RegisterShaderManagerScript(lua_State* L)
{
    Lua::CClass<CShaderManager>(L, "CShaderManager")
        .Def("HasShader", &CShaderManager::HasShader)
        .Def("GetShader", &CShaderManager::GetShader)
        .Def("SetDefaultShader", &CShaderManager::SetDefaultShader)
        .Def("Reload", &CShaderManager::Reload);
}

} // namespace ZAV
