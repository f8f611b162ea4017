// What loading a shader costs at start-up before GL sees it: a Direct3D 9-style pixel shader
// and vertex shader through glslang's HLSL front end to SPIR-V, then SPIRV-Cross to GLSL 330.
#include "core/Linux/Shader/nreHlslCompiler.h"
#include "core/Linux/Shader/nreSpirvToGlsl.h"

#include <benchmark/benchmark.h>

namespace {

// The pixel shader: the texel from register s0 times the vertex colour, with tint applied to rgb
// only so alpha passes through unchanged.
constexpr const char* Pixel = R"(
sampler2D image : register(s0);
float tint;
float4 main(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    float4 c = tex2D(image, uv) * colour;
    return float4(c.rgb * tint, c.a);
}
)";

// The vertex shader: position goes through modelview and then projection as a row vector
// (mul(vector, matrix)), and colour and uv pass straight through.
constexpr const char* Vertex = R"(
float4x4 modelview;
float4x4 projection;
struct VS_OUTPUT { float4 position : POSITION; float4 colour : COLOR0; float2 uv : TEXCOORD0; };
VS_OUTPUT main(float4 position : POSITION, float4 colour : COLOR0, float2 uv : TEXCOORD0)
{
    VS_OUTPUT o;
    o.position = mul(mul(position, modelview), projection);
    o.colour = colour;
    o.uv = uv;
    return o;
}
)";

// Each timed iteration runs both steps, HLSL to SPIR-V and then SPIR-V to GLSL 330. If either step
// fails, the benchmark is marked skipped with an error and left at once, so a broken shader
// reports no time.
void Translate(benchmark::State& state, nreShaderStage stage, const char* source)
{
    // Every header lookup finds nothing, so any #include in a source would fail; neither source
    // here has one.
    const nreShaderFileReader noHeaders = [](const std::string&) { return std::optional<std::string>(); };
    for (auto _ : state) {
        const nreSpirvResult spirv = nreCompileHlsl(stage, source, "bench.hlsl", noHeaders);
        nreGlslStage glsl;
        std::string error;
        if (!spirv.ok || !nreSpirvToGlsl(stage, spirv.words, glsl, error)) {
            state.SkipWithError("the shader did not translate");
            return;
        }
        // Keeps the translated GLSL observable so the work of producing it is not optimised away.
        benchmark::DoNotOptimize(glsl.body.data());
    }
}

void PixelShaderToGlsl(benchmark::State& state)
{
    Translate(state, nreShaderStage::Pixel, Pixel);
}

void VertexShaderToGlsl(benchmark::State& state)
{
    Translate(state, nreShaderStage::Vertex, Vertex);
}

BENCHMARK(PixelShaderToGlsl)->Unit(benchmark::kMicrosecond);
BENCHMARK(VertexShaderToGlsl)->Unit(benchmark::kMicrosecond);

} // namespace
