/*
 * Tests the step that compiles HLSL to SPIR-V and the step that translates that SPIR-V to GLSL,
 * reading sources from an in-memory map of files instead of the disk. Compile always names the
 * main source content/shaders/tint/fragment.hlsl, so relative includes and error locations are
 * worked out from that folder. Translate runs a compile that must succeed, then passes its words
 * to nreSpirvToGlsl. SemanticsOf and UniformOf reduce the resulting stage so a test can compare
 * all varyings as one string and look up a uniform by its HLSL name.
 */
#include "core/Linux/Shader/nreHlslCompiler.h"
#include "core/Linux/Shader/nreSpirvToGlsl.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using Files = std::map<std::string, std::string>;

// The lambda captures the map by value, so the reader stays valid after the caller's map is gone.
// A path that is not in the map reads as nullopt, and MissingHeaderFailsTheCompile shows that this
// fails the compile.
nreShaderFileReader ReaderOf(const Files& files)
{
    return [files](const std::string& path) -> std::optional<std::string> {
        const auto found = files.find(path);
        if (found == files.end())
            return std::nullopt;
        return found->second;
    };
}

nreSpirvResult Compile(nreShaderStage stage, const std::string& source, const Files& files = {})
{
    // This fixed path is the name that messages report and the folder that relative includes start
    // from: "common.hlsl" is looked up as content/shaders/tint/common.hlsl.
    return nreCompileHlsl(stage, source, "content/shaders/tint/fragment.hlsl", ReaderOf(files));
}

TEST(nreHlslCompiler, Direct3D9PixelShaderCompiles)
{
    // Written in Direct3D 9 style: a sampler2D bound by register, tex2D, a half uniform and COLOR
    // semantics with no index.
    const nreSpirvResult result = Compile(nreShaderStage::Pixel, R"(
sampler2D image : register(s0);
half tint;
float4 main(float2 uv : TEXCOORD, float4 colour : COLOR) : COLOR
{
    return tex2D(image, uv) * colour * tint;
})");
    // Streaming the messages means a failure prints the compiler's own diagnostics.
    EXPECT_TRUE(result.ok) << result.messages;
    EXPECT_FALSE(result.words.empty());
}

TEST(nreHlslCompiler, ErrorsNameTheFileAndLine)
{
    // The undeclared name is on the third line, so the message must carry "fragment.hlsl:3" and
    // also name the identifier.
    const nreSpirvResult result =
        Compile(nreShaderStage::Pixel, "float4 main() : COLOR\n{\n  return undeclared;\n}\n");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.messages.find("fragment.hlsl:3"), std::string::npos) << result.messages;
    EXPECT_NE(result.messages.find("undeclared"), std::string::npos) << result.messages;
}

TEST(nreHlslCompiler, IncludesResolveBesideTheIncludingFile)
{
    // common.hlsl sits beside fragment.hlsl and includes ../shared/colour.hlsl, which is found
    // from common.hlsl's own folder as content/shaders/shared/colour.hlsl. The explicit length of
    // 26 keeps the embedded NUL bytes, where a C string would stop at the first one.
    const Files files = {
        {"content/shaders/tint/common.hlsl", "#include \"../shared/colour.hlsl\"\nfloat tint;\n"},
        // A header's own includes are relative to the header; this one is UTF-16 with a mark.
        {"content/shaders/shared/colour.hlsl", std::string("\xFF\xFE"
                                                           "#\0d\0e\0f\0i\0n\0e\0 \0G\0 \0"
                                                           "2\0\n\0",
                                                           26)},
    };
    // G is defined neither in the main source nor in common.hlsl, so this compiles only if the
    // nested header is found and its UTF-16 text is decoded.
    const nreSpirvResult result =
        Compile(nreShaderStage::Pixel, "#include \"common.hlsl\"\nfloat4 main() : COLOR { return tint * G; }",
                files);
    EXPECT_TRUE(result.ok) << result.messages;
}

TEST(nreHlslCompiler, MissingHeaderFailsTheCompile)
{
    // The reader is built from an empty map, so the include reads as nullopt. The compile must
    // fail, and its message must name the missing header.
    const nreSpirvResult result =
        Compile(nreShaderStage::Pixel, "#include \"absent.hlsl\"\nfloat4 main() : COLOR { return 1; }");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.messages.find("absent.hlsl"), std::string::npos) << result.messages;
}

TEST(nreHlslCompiler, HeaderPathsAreResolvedAgainstTheIncluder)
{
    struct Case {
        const char* header;
        const char* includer;
        const char* expected;
    };
    // The header is resolved from the includer's folder, and backslashes count as separators:
    // ..\\shared\\x.hlsl from a/b/ climbs one folder and gives a/shared/x.hlsl. An includer with
    // no folder leaves the header as written, and an absolute header ignores the includer.
    const Case cases[] = {
        {"common.hlsl", "a/b/fragment.hlsl", "a/b/common.hlsl"},
        {"..\\shared\\x.hlsl", "a/b/fragment.hlsl", "a/shared/x.hlsl"},
        {"sub/y.hlsl", "fragment.hlsl", "sub/y.hlsl"},
        {"/abs/z.hlsl", "a/fragment.hlsl", "/abs/z.hlsl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nreHlslIncluder::ResolveHeader(c.header, c.includer), c.expected) << c.header;
}

// The translation to GLSL, on what the compiler gives.
nreGlslStage Translate(nreShaderStage stage, const std::string& source)
{
    // EXPECT is used instead of ASSERT because gtest's ASSERT cannot be used in a function that
    // returns a value. On failure the helper still returns a stage, and the caller's checks then
    // fail as well.
    const nreSpirvResult spirv = Compile(stage, source);
    EXPECT_TRUE(spirv.ok) << spirv.messages;
    nreGlslStage glsl;
    std::string error;
    // The translation reports success through its bool and fills glsl, or reports failure and puts
    // the reason in error.
    EXPECT_TRUE(nreSpirvToGlsl(stage, spirv.words, glsl, error)) << error;
    return glsl;
}

std::string SemanticsOf(const nreGlslStage& stage)
{
    // Appends "SEMANTIC:type " for each varying in stage order, so one comparison checks names,
    // types and order together. A vec4 COLOR0 adds "COLOR0:vec4 ".
    std::string list;
    for (const nreGlslVarying& v : stage.varyings)
        list += v.semantic + ":" + v.GlslType() + " ";
    return list;
}

// A linear search by HLSL name that returns nullptr when no uniform has that name. Callers
// ASSERT_NE on the result before using it.
const nreGlslUniform* UniformOf(const nreGlslStage& stage, const std::string& hlslName)
{
    for (const nreGlslUniform& u : stage.uniforms)
        if (u.hlslName == hlslName)
            return &u;
    return nullptr;
}

TEST(nreSpirvToGlsl, PositionOutputBecomesGlPositionAndTheRestAreNamedBySemantic)
{
    const char* structOutput = R"(
float4x4 projection;
struct VS_OUTPUT { float4 position : POSITION; float4 colour : COLOR; float2 uv : TEXCOORD0; };
VS_OUTPUT main(float4 position : POSITION, float4 colour : COLOR0, float2 uv : TEXCOORD0)
{
    VS_OUTPUT o;
    o.position = mul(position, projection);
    o.colour = colour;
    o.uv = uv;
    return o;
})";
    const char* parameterOutput = R"(
float4x4 projection;
void main(float4 position : POSITION, float4 colour : COLOR0, float2 uv : TEXCOORD0,
          out float4 oPosition : POSITION, out float4 oColour : COLOR0, out float2 oUv : TEXCOORD)
{
    oPosition = mul(position, projection);
    oColour = colour;
    oUv = uv;
})";
    // Struct output and out-parameter output must translate the same way. The POSITION output
    // becomes gl_Position and is left out of the varyings, which leaves COLOR0 and TEXCOORD0. The
    // inputs take locations 0, 1 and 2 in parameter order.
    for (const char* source : {structOutput, parameterOutput}) {
        const nreGlslStage stage = Translate(nreShaderStage::Vertex, source);
        EXPECT_NE(stage.body.find("gl_Position = "), std::string::npos) << stage.body;
        // The parameter form writes its output as plain TEXCOORD, yet the expected list says
        // TEXCOORD0, because semantics are normalised.
        EXPECT_EQ(SemanticsOf(stage), "COLOR0:vec4 TEXCOORD0:vec2 ");
        EXPECT_NE(stage.body.find("layout(location = 0) in vec4 zav_a_POSITION0;"), std::string::npos)
            << stage.body;
        EXPECT_NE(stage.body.find("layout(location = 1) in vec4 zav_a_COLOR0;"), std::string::npos) << stage.body;
        EXPECT_NE(stage.body.find("layout(location = 2) in vec2 zav_a_TEXCOORD0;"), std::string::npos)
            << stage.body;
        // The stage's entry is renamed by the preprocessor, for the program's own main.
        EXPECT_NE(stage.body.find("#define main zav_main"), std::string::npos) << stage.body;
        // projection is read by mul, so it must come through as a uniform that can be found by its
        // HLSL name.
        ASSERT_NE(UniformOf(stage, "projection"), nullptr);
    }
}

TEST(nreSpirvToGlsl, UniformsKeepTheirHlslNamesEvenWhereGlslReservesThem)
{
    // input, output and filter are reserved words in GLSL. The uniforms are therefore members of a
    // block, and their GLSL names start with zav_ps_cb0.zav_u, while hlslName keeps the HLSL
    // spelling.
    const nreGlslStage stage = Translate(nreShaderStage::Pixel, R"(
float input;
int output;
float4 filter[2];
float4 main() : COLOR { return input * output * filter[1]; })");
    for (const char* name : {"input", "output", "filter"}) {
        const nreGlslUniform* uniform = UniformOf(stage, name);
        ASSERT_NE(uniform, nullptr) << name;
        // rfind with a start position of 0 returns 0 only when glslName begins with the prefix.
        EXPECT_EQ(uniform->glslName.rfind("zav_ps_cb0.zav_u", 0), 0u) << uniform->glslName;
    }
}

TEST(nreSpirvToGlsl, SamplersTakeTheUnitOfTheirRegisterOrTheLowestFreeOne)
{
    // mask claims s2 and image claims s0, and first has no register, so first takes the lowest
    // unit left free, which is 1. The expected units are {0, 1, 2}.
    const nreGlslStage stage = Translate(nreShaderStage::Pixel, R"(
sampler2D first;
sampler2D mask : register(s2);
sampler2D image : register(s0);
float4 main(float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(first, uv) * tex2D(mask, uv) * tex2D(image, uv);
})");
    ASSERT_EQ(stage.samplers.size(), 3u);
    // A multiset compares the units whatever order the samplers are listed in.
    std::multiset<int> units;
    for (const nreGlslSampler& s : stage.samplers)
        units.insert(s.unit);
    EXPECT_EQ(units, (std::multiset<int>{0, 1, 2}));
    // The generated text contains no binding qualifier, so the units appear only in the samplers
    // list.
    EXPECT_EQ(stage.body.find("binding"), std::string::npos) << stage.body;
}

TEST(nreSpirvToGlsl, PixelInputsOfAnyWidthBecomeGlobalsNamedBySemantic)
{
    // Inputs of one, three and four components are listed by their semantic in parameter order,
    // and COLOR with no index is listed as COLOR0. The scalar input is declared as a plain global
    // named zav_v_TEXCOORD1, not as an "in" variable.
    const nreGlslStage stage = Translate(nreShaderStage::Pixel, R"(
float4 main(float uvx : TEXCOORD1, float3 normal : TEXCOORD2, float4 colour : COLOR) : COLOR
{
    return colour * uvx * normal.x;
})");
    EXPECT_EQ(SemanticsOf(stage), "TEXCOORD1:float TEXCOORD2:vec3 COLOR0:vec4 ");
    EXPECT_NE(stage.body.find("\nfloat zav_v_TEXCOORD1;\n"), std::string::npos) << stage.body;
    EXPECT_EQ(stage.body.find("in float zav_v_TEXCOORD1"), std::string::npos) << stage.body;
}

TEST(nreNormalizeSemantic, IndexIsWrittenOutAndCaseIsUpper)
{
    // The name is raised to upper case, and a missing index is written out as 0. An index that is
    // already there is kept, so "color1" gives COLOR1.
    EXPECT_EQ(nreNormalizeSemantic("TexCoord"), "TEXCOORD0");
    EXPECT_EQ(nreNormalizeSemantic("color1"), "COLOR1");
    EXPECT_EQ(nreNormalizeSemantic("POSITION"), "POSITION0");
}

} // namespace
