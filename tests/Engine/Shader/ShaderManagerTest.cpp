/*
 * Tests CShaderManager on a recording platform. Load reads ShadersConfig.json for the shader
 * folders and names each shader after its last folder in lower case. It reads each shader.json for
 * the declared uniform types, has the device load the vertex and fragment programs, and sets the
 * default shader. Uniform setters check the declared type but still forward the value. Reload
 * frees the shaders before the quads are reset, and quads stay registered with the device while
 * they hold a shader. Missing files are logged, while missing keys in files that exist throw to
 * the caller.
 */
#include "Engine/Shader/ShaderManager.h"
#include "Strings/StringUtils.h"
#include "core/nreQuad.h"
#include "support/LogCapture.h"
#include "support/ShaderRecordingNRE.h"
#include "support/TempFolder.h"

#include <boost/property_tree/exceptions.hpp>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// Declares a float "tint" and an int "mode", the two types the uniform tests switch between.
constexpr const char* TintDescription = R"({ "uniforms": { "tint": "float", "mode": "int" } })";

class ShaderManager : public ::testing::Test {
protected:
    // A shader folder under the shaders folder with its description.
    void AddShader(const std::string& folder, const std::string& description = TintDescription)
    {
        folder_.Write("Shaders/" + folder + "/shader.json", description);
    }
    void WriteConfig(const std::string& folders)
    {
        // folders is spliced in as raw JSON, so callers pass quoted, comma-separated names.
        folder_.Write("Shaders/ShadersConfig.json", R"({ "shaders_folder_paths": [ )" + folders + " ] }");
    }
    std::string ShadersPath() const { return (folder_ / "Shaders").string(); }
    CShaderRecordingNRE& Nre() { return platform_.Nre(); }

    // Members are built in declaration order, so the folder exists before the platform and manager
    // use its path. The manager, declared last, is destroyed first, while the device that records
    // its frees still exists.
    CTempFolder folder_;
    CShaderRecordingPlatform platform_{folder_.Path()};
    CShaderManager manager_{folder_ / "Shaders"};
};

TEST_F(ShaderManager, FoldersOfTheSameLastNameGiveOneShaderFromTheFirst)
{
    AddShader("Default");
    AddShader("effects/default");
    // Both folders end in a name that lowers to "default". The first listed wins and the second is
    // dropped, so only one load is recorded.
    WriteConfig(R"("Default", "effects/default")");
    manager_.Load();
    EXPECT_EQ(manager_.GetShaderCount(), 1u);
    ASSERT_TRUE(manager_.HasShader("default"));
    EXPECT_FALSE(manager_.HasShader("Default"));
    ASSERT_EQ(Nre().loads.size(), 1u);
    EXPECT_EQ(WideToUtf8(Nre().loads[0].vertexBase), ShadersPath() + "/Default/vertex");
    EXPECT_EQ(WideToUtf8(Nre().loads[0].pixelBase), ShadersPath() + "/Default/fragment");
    EXPECT_EQ(Nre().defaultShader, manager_.GetShader("default")->GetHandle());
}

// Content written on Windows names folders in any letter case; the name is lower case and the
// folder is found on disk all the same.
TEST_F(ShaderManager, NameIsTheLowerCaseLastFolderAndTheFolderIsFoundInAnyCase)
{
    AddShader("effects/blur", R"({ "uniforms": { "strength": "float" } })");
    // In JSON "Effects\\Blur" reads as Effects\Blur, with a backslash separator and a different
    // case from the effects/blur folder on disk.
    WriteConfig(R"("Effects\\Blur")");
    CLogCapture log;
    manager_.Load();
    CShader* blur = manager_.GetShader("blur");
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->GetName(), "blur");
    EXPECT_EQ(blur->GetUniformType("strength"), CShader::kFloatType);
    EXPECT_EQ(log.Text().find("Unable to parse"), std::string::npos) << log.Text();
}

TEST_F(ShaderManager, DeclaredUniformTypes)
{
    AddShader("types",
              R"({ "uniforms": { "a": "float", "b": "int", "c": "Float", "d": {}, "e": "int", "e": "float" },
                            "vertex": "ignored.hlsl" })");
    WriteConfig(R"("types")");
    manager_.Load();
    const CShader* shader = manager_.GetShader("types");
    ASSERT_NE(shader, nullptr);
    struct Case {
        const char* name;
        int type;
    };
    for (const Case c :
         {Case{"a", CShader::kFloatType}, Case{"b", CShader::kIntType}, Case{"c", CShader::kUnknownType},
          Case{"d", CShader::kUnknownType}, Case{"e", CShader::kFloatType}})
        EXPECT_EQ(shader->GetUniformType(c.name), c.type) << c.name;
}

TEST_F(ShaderManager, MissingConfigurationLoadsNothingAndReportsTheDefaultMissing)
{
    CLogCapture log;
    manager_.Load();
    EXPECT_EQ(manager_.GetShaderCount(), 0u);
    EXPECT_TRUE(log.Contains("Failed to load property tree - " + ShadersPath() + "/ShadersConfig.json"))
        << log.Text();
    EXPECT_TRUE(log.Contains("Shader default was not found in ShaderManager.")) << log.Text();
    // Error lines carry the module's source location with backslash separators.
    EXPECT_TRUE(log.Contains("Engine\\Shader\\ShaderManager(")) << log.Text();
    // The default is still set once, to null, when no shader named default exists.
    EXPECT_EQ(Nre().defaultCalls, 1);
    EXPECT_EQ(Nre().defaultShader, nullptr);
}

TEST_F(ShaderManager, MissingKeysOfTheFilesReachTheCaller)
{
    folder_.Write("Shaders/ShadersConfig.json", R"({ "folders": [ "default" ] })");
    // A config without shaders_folder_paths, and a shader.json without uniforms, throw
    // ptree_bad_path instead of being logged.
    EXPECT_THROW(manager_.Load(), boost::property_tree::ptree_bad_path);

    AddShader("default", R"({ "uniform": { } })");
    WriteConfig(R"("default")");
    EXPECT_THROW(manager_.Load(), boost::property_tree::ptree_bad_path);
}

TEST_F(ShaderManager, ShaderWithoutItsDescriptionIsStillRegisteredWithoutPrograms)
{
    // No shader.json is written, so the parse failure is logged, and the shader still loads with
    // empty program bases.
    WriteConfig(R"("default")");
    CLogCapture log;
    manager_.Load();
    EXPECT_TRUE(log.Contains("Unable to parse shader.json while loading " + ShadersPath() + "/default"))
        << log.Text();
    ASSERT_TRUE(manager_.HasShader("default"));
    ASSERT_EQ(Nre().loads.size(), 1u);
    EXPECT_EQ(Nre().loads[0].vertexBase, L"");
    EXPECT_EQ(Nre().loads[0].pixelBase, L"");
}

TEST_F(ShaderManager, UniformOfAnotherTypeIsReportedAndStillPassedOn)
{
    AddShader("default");
    WriteConfig(R"("default")");
    manager_.Load();
    CShader* shader = manager_.GetShader("default");
    struct Case {
        const char* name;
        bool asInt;
        const char* error; // null: no error
    };
    // Calls of the matching type log nothing. A call of the other type, or on an undeclared name,
    // logs that the uniform is not of that type. Either way the call reaches the device with its
    // value.
    const Case cases[] = {
        {"tint", false, nullptr},
        {"mode", true, nullptr},
        {"tint", true, "Uniform 'tint' is not an int."},
        {"mode", false, "Uniform 'mode' is not a float."},
        {"undeclared", false, "Uniform 'undeclared' is not a float."},
    };
    for (const Case& c : cases) {
        CLogCapture log;
        Nre().uniforms.clear();
        if (c.asInt)
            shader->SetUniformInt(c.name, 3);
        else
            shader->SetUniformFloat(c.name, 0.5f);
        if (c.error)
            EXPECT_TRUE(log.Contains(c.error)) << c.name << log.Text();
        else
            EXPECT_FALSE(log.Contains("Uniform")) << c.name << log.Text();
        ASSERT_EQ(Nre().uniforms.size(), 1u) << c.name;
        EXPECT_EQ(Nre().uniforms[0].shader, shader->GetHandle());
        EXPECT_EQ(Nre().uniforms[0].name, c.name);
        EXPECT_EQ(Nre().uniforms[0].isInt, c.asInt);
        EXPECT_EQ(Nre().uniforms[0].value, c.asInt ? 3.0 : 0.5);
    }
}

TEST_F(ShaderManager, SixtyFourBitIntegersNarrowToTheDevicesInt)
{
    AddShader("default");
    WriteConfig(R"("default")");
    manager_.Load();
    // 2^32 + 7 keeps only its low 32 bits on the device, so 7 arrives.
    manager_.GetShader("default")->SetUniformInt("mode", (std::int64_t(1) << 32) + 7);
    ASSERT_EQ(Nre().uniforms.size(), 1u);
    EXPECT_EQ(Nre().uniforms[0].value, 7.0);
}

TEST_F(ShaderManager, ReloadFreesEveryShaderBeforeTheQuadsLoseTheirsAndLoadsAgain)
{
    AddShader("default");
    AddShader("glow");
    WriteConfig(R"("default", "glow")");
    manager_.Load();
    nreQuad quad;
    manager_.SetQuadShader(quad, "glow");
    ASSERT_NE(quad.shader, nullptr);
    manager_.Reload();
    // Two frees and one reset with no shader live at the reset show that the frees come before the
    // reset clears each registered quad.
    EXPECT_EQ(Nre().freedShaders.size(), 2u);
    EXPECT_EQ(Nre().resets, 1);
    EXPECT_EQ(Nre().liveShadersAtLastReset, 0u);
    EXPECT_EQ(quad.shader, nullptr);
    EXPECT_EQ(manager_.GetShaderCount(), 2u);
    EXPECT_EQ(Nre().liveShaders.size(), 2u);
    EXPECT_EQ(Nre().defaultShader, manager_.GetShader("default")->GetHandle());
}

TEST_F(ShaderManager, QuadShaderByNameRegistersTheQuadWhileItHasOne)
{
    AddShader("glow");
    WriteConfig(R"("glow")");
    manager_.Load();
    nreQuad quad;
    manager_.SetQuadShader(quad, "glow");
    EXPECT_EQ(quad.shader, manager_.GetShader("glow")->GetHandle());
    EXPECT_EQ(Nre().registeredQuads.count(&quad), 1u);

    // An empty name clears the quad's shader and unregisters the quad.
    manager_.SetQuadShader(quad, "");
    EXPECT_EQ(quad.shader, nullptr);
    EXPECT_EQ(Nre().registeredQuads.count(&quad), 0u);

    manager_.SetQuadShader(quad, "glow");
    CLogCapture log;
    // Names are case-sensitive: "Glow" is not found, and the quad is cleared and unregistered even
    // though it held glow.
    manager_.SetQuadShader(quad, "Glow");
    EXPECT_TRUE(log.Contains("Shader Glow was not found in ShaderManager.")) << log.Text();
    EXPECT_EQ(quad.shader, nullptr);
    EXPECT_EQ(Nre().registeredQuads.count(&quad), 0u);
}

TEST_F(ShaderManager, DestroyingTheManagerFreesItsShaders)
{
    AddShader("default");
    WriteConfig(R"("default")");
    {
        // A manager of its own, so its destructor runs at the end of the block while the platform
        // still records.
        CShaderManager manager(folder_ / "Shaders");
        manager.Load();
        EXPECT_EQ(Nre().liveShaders.size(), 1u);
    }
    EXPECT_EQ(Nre().liveShaders.size(), 0u);
}

} // namespace
