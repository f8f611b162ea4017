/*
 * Drives the shader classes from Lua. The fixture loads a manager from two shader folders,
 * registers the shader and manager script classes, and publishes the manager as the global SM.
 * Scripts look shaders up by name, set typed uniforms, choose the default shader and reload, and
 * the recording device shows what arrived. A further test runs the same path on a real GL device
 * and reads back pixels.
 */
#include "Engine/Shader/ShaderManager.h"
#include "Engine/Shader/ShaderScript.h"
#include "Scripting/Binding/Binding.h"
#include "support/GLPlatformRig.h"
#include "support/LogCapture.h"
#include "support/ShaderRecordingNRE.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// The shader classes registered in a script state of their own, the manager in the global "SM"
// as the engine's "GetShaderManager" hands it out.
class ShaderScript : public ::testing::Test {
protected:
    ShaderScript()
    {
        // Shader names come from the last folder in lower case, so scripts reach these as
        // "default" and "tint".
        folder_.Write("Shaders/ShadersConfig.json",
                      R"({ "shaders_folder_paths": [ "Default", "Effects/Tint" ] })");
        folder_.Write("Shaders/Default/shader.json", R"({ "uniforms": { } })");
        folder_.Write("Shaders/Effects/Tint/shader.json", R"({ "uniforms": { "tint": "float", "mode": "int" } })");
        // Loaded before the script state is set up, so SM already holds both shaders when a test
        // runs.
        manager_.Load();
        luaL_openlibs(L_);
        Lua::Open(L_);
        RegisterShaderScript(L_);
        RegisterShaderManagerScript(L_);
        Lua::SetGlobal(L_, "SM", &manager_);
    }
    ~ShaderScript() override { Lua::Close(L_); }

    // Empty when the chunk ran; otherwise the script error.
    std::string Run(const std::string& chunk)
    {
        // luaL_dostring returns nonzero on a load or run error and leaves the message on the
        // stack; popping it keeps the stack balanced between chunks.
        if (luaL_dostring(L_, chunk.c_str()) == 0)
            return "";
        std::string error = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "?";
        lua_pop(L_, 1);
        // A missing or empty message becomes "?", so a failed chunk never reads as success.
        return error.empty() ? "?" : error;
    }
    std::string Global(const char* name)
    {
        lua_getglobal(L_, name);
        const char* text = lua_tostring(L_, -1);
        // Strings and numbers come back as text, nil as "nil", and anything else by its Lua type
        // name.
        std::string value = text ? text : (lua_isnil(L_, -1) ? "nil" : lua_typename(L_, lua_type(L_, -1)));
        lua_pop(L_, 1);
        return value;
    }

    CTempFolder folder_;
    CShaderRecordingPlatform platform_{folder_.Path()};
    CShaderManager manager_{folder_ / "Shaders"};
    // Initialised with the other members, before the constructor body opens the libraries on it.
    lua_State* L_ = luaL_newstate();
};

TEST_F(ShaderScript, ScriptsSetUniformsThroughTheRegisteredClasses)
{
    ASSERT_EQ(Run(R"(
        local tint = SM:GetShader("tint")
        name = tint:GetName()
        has = tostring(SM:HasShader("tint")) .. " " .. tostring(SM:HasShader("Tint"))
        tint:SetUniformFloat("tint", 0.25)
        tint:SetUniformInt("mode", 3)
    )"),
              "");
    EXPECT_EQ(Global("name"), "tint");
    // HasShader matches exact names, so "Tint" is false.
    EXPECT_EQ(Global("has"), "true false");
    const auto& uniforms = platform_.Nre().uniforms;
    ASSERT_EQ(uniforms.size(), 2u);
    IShaderHandle* tint = manager_.GetShader("tint")->GetHandle();
    EXPECT_EQ(uniforms[0].shader, tint);
    EXPECT_EQ(uniforms[0].name, "tint");
    EXPECT_FALSE(uniforms[0].isInt);
    EXPECT_EQ(uniforms[0].value, 0.25);
    EXPECT_EQ(uniforms[1].name, "mode");
    EXPECT_TRUE(uniforms[1].isInt);
    EXPECT_EQ(uniforms[1].value, 3.0);
}

TEST_F(ShaderScript, UnknownShaderIsNilAfterTheErrorLine)
{
    CLogCapture log;
    ASSERT_EQ(Run(R"(missing = SM:GetShader("blur"))"), "");
    EXPECT_EQ(Global("missing"), "nil");
    EXPECT_TRUE(log.Contains("Shader blur was not found in ShaderManager.")) << log.Text();
}

TEST_F(ShaderScript, DefaultShaderIsChosenByName)
{
    ASSERT_EQ(Run(R"(SM:SetDefaultShader("tint"))"), "");
    EXPECT_EQ(platform_.Nre().defaultShader, manager_.GetShader("tint")->GetHandle());
}

// Scripts fetch their shaders again after a reload; one kept from before is gone.
TEST_F(ShaderScript, ShaderKeptAcrossAReloadIsAScriptErrorNotACrash)
{
    ASSERT_EQ(Run(R"(old = SM:GetShader("tint"); SM:Reload())"), "");
    EXPECT_EQ(platform_.Nre().resets, 1);
    // The handle kept in old raises a script error after the reload, while a fresh lookup works.
    EXPECT_NE(Run(R"(old:SetUniformFloat("tint", 1))"), "");
    EXPECT_EQ(Run(R"(SM:GetShader("tint"):SetUniformFloat("tint", 1))"), "");
}

TEST_F(ShaderScript, ReloadOfABrokenConfigurationIsAScriptError)
{
    // The config lacks the key the manager needs. That throws in C++ and reaches the script as an
    // error, and the manager is left with no shaders.
    folder_.Write("Shaders/ShadersConfig.json", R"({ "folders": [ ] })");
    const std::string error = Run("SM:Reload()");
    EXPECT_NE(error, "");
    EXPECT_EQ(manager_.GetShaderCount(), 0u);
}

// The whole road on the GL device: the configuration names the folders, the default shader
// darkens everything, a script brightens the tint shader, and quads draw accordingly.
TEST(ShaderScriptOnDevice, ScriptUniformChangesWhatTheQuadDraws)
{
    CGLPlatformRig rig(32, 16);
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CTempFolder folder;
    const char* scaled = R"(
float tint;
float4 main(float4 colour : COLOR0) : COLOR { return float4(colour.rgb * tint, colour.a); }
)";
    // The configuration says Effects/Tint while the folder on disk is effects/tint, so the lookup
    // must ignore case here as well.
    folder.Write("Shaders/ShadersConfig.json", R"({ "shaders_folder_paths": [ "Default", "Effects/Tint" ] })");
    folder.Write("Shaders/Default/shader.json", R"({ "uniforms": { "tint": "float" } })");
    folder.Write("Shaders/Default/fragment.hlsl", scaled);
    folder.Write("Shaders/effects/tint/shader.json", R"({ "uniforms": { "tint": "float" } })");
    folder.Write("Shaders/effects/tint/fragment.hlsl", scaled);
    CShaderManager manager(folder / "Shaders");
    manager.Load();
    ASSERT_EQ(manager.GetShaderCount(), 2u);

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Lua::Open(L);
    RegisterShaderScript(L);
    RegisterShaderManagerScript(L);
    Lua::SetGlobal(L, "SM", &manager);
    // With tint 0 the default shader multiplies rgb by 0, and the tint shader multiplies it by
    // 0.5; alpha is kept in both.
    ASSERT_EQ(luaL_dostring(L, R"(
        SM:GetShader("default"):SetUniformFloat("tint", 0)
        SM:GetShader("tint"):SetUniformFloat("tint", 0.5)
    )"),
              0)
        << lua_tostring(L, -1);

    // The plain quad gets no shader of its own and draws with the default; the tinted one is given
    // tint.
    nreQuad plain = RigQuad(0, 0, 8, 8, 0xFFFFFFFF);
    nreQuad tinted = RigQuad(8, 0, 16, 8, 0xFFFFFFFF);
    manager.SetQuadShader(tinted, "tint");
    rig.Frame(0xFF0000FF, [&] {
        rig.Nre().Gfx_RenderQuad(&plain);
        rig.Nre().Gfx_RenderQuad(&tinted);
    });
    // Pixel (4,4) lies in the plain quad, (12,4) in the tinted one, and (20,4) in neither, so it
    // keeps the frame's clear colour.
    EXPECT_EQ(rig.Pixel(4, 4), 0xFF000000u);
    EXPECT_EQ(rig.Pixel(12, 4), 0xFF808080u);
    EXPECT_EQ(rig.Pixel(20, 4), 0xFF0000FFu);

    // After a reload every quad draws with the default shader until it is given its shader again.
    ASSERT_EQ(luaL_dostring(L, "SM:Reload()"), 0) << lua_tostring(L, -1);
    EXPECT_EQ(tinted.shader, nullptr);
    rig.Frame(0xFF0000FF, [&] { rig.Nre().Gfx_RenderQuad(&tinted); });
    // After the reload the tinted quad draws as the plain quad did before.
    EXPECT_EQ(rig.Pixel(12, 4), 0xFF000000u);
    Lua::Close(L);
}

} // namespace
