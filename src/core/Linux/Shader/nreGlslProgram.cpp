#include "core/Linux/Shader/nreGlslProgram.h"

#include "core/Linux/Gfx/GfxBuiltinShading.h"

#include <set>

namespace {

constexpr const char* Missing = "vec4(0.0, 0.0, 0.0, 1.0)";
// Direct3D 9's pixel position is the pixel's corner, GL's the pixel's centre.
constexpr const char* PixelPosition = "vec4(gl_FragCoord.xy - vec2(0.5), 0.0, 1.0)";
// The sign of VFACE travels in x: 1 for a front face, -1 for a back face.
constexpr const char* FaceSign = "vec4(gl_FrontFacing ? 1.0 : -1.0, 0.0, 0.0, 1.0)";

// These two semantics are read from GL built-ins in the pixel main and never travel between
// stages, so they get no link variable.
bool IsPixelSystemValue(const std::string& semantic)
{
    return semantic == "VPOS0" || semantic == "VFACE0";
}

// The stage's own value as the vec4 that travels between the stages.
std::string Widened(const nreGlslVarying& v)
{
    // Example: an int TEXCOORD1 with 2 components becomes vec4(vec2(zav_v_TEXCOORD1), 0.0, 1.0),
    // while a 4-component float passes as it is.
    const std::string floats = v.base == 'f' ? v.GlobalName()
                               : v.components == 1
                                   ? "float(" + v.GlobalName() + ")"
                                   : "vec" + std::to_string(v.components) + "(" + v.GlobalName() + ")";
    switch (v.components) {
    case 1: return "vec4(" + floats + ", 0.0, 0.0, 1.0)";
    case 2: return "vec4(" + floats + ", 0.0, 1.0)";
    case 3: return "vec4(" + floats + ", 1.0)";
    default: return floats;
    }
}

// The travelling vec4 as the stage's own type.
std::string Narrowed(const nreGlslVarying& v, const std::string& vec4)
{
    static constexpr const char* Swizzles[] = {"x", "xy", "xyz", "xyzw"};
    // components must be 1 to 4 to index Swizzles. Example: a 3-component float reads
    // vec3((zav_io_TEXCOORD0).xyz).
    const std::string part = "(" + vec4 + ")." + Swizzles[v.components - 1];
    return v.GlslType() + "(" + part + ")";
}

const nreGlslVarying* Find(const nreGlslStage& stage, const std::string& semantic)
{
    for (const nreGlslVarying& v : stage.varyings)
        if (v.semantic == semantic)
            return &v;
    return nullptr;
}

nreGlslStage MakeBuiltinVertex()
{
    nreGlslStage stage;
    stage.stage = nreShaderStage::Vertex;
    stage.body = R"(#version 330
layout(location = 0) in vec3 zav_a_POSITION0;
layout(location = 1) in vec4 zav_a_COLOR0;
layout(location = 2) in vec2 zav_a_TEXCOORD0;
uniform mat4 zav_bv_modelview;
uniform mat4 zav_bv_projection;
vec4 zav_v_COLOR0;
vec2 zav_v_TEXCOORD0;
void zav_main()
{
    gl_Position = zav_bv_projection * zav_bv_modelview * vec4(zav_a_POSITION0, 1.0);
    // The projection a content shader gets has Direct3D's depth, as translated stages do.
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    zav_v_COLOR0 = zav_a_COLOR0;
    zav_v_TEXCOORD0 = zav_a_TEXCOORD0;
}
)";
    // These entries must match the globals the body declares, since the wrapper main copies to and
    // from exactly these names.
    stage.varyings = {{"COLOR0", 'f', 4}, {"TEXCOORD0", 'f', 2}};
    stage.uniforms = {{"modelview", "zav_bv_modelview"}, {"projection", "zav_bv_projection"}};
    return stage;
}

nreGlslStage MakeBuiltinPixel()
{
    nreGlslStage stage;
    stage.stage = nreShaderStage::Pixel;
    stage.body = std::string(R"(#version 330
uniform sampler2D zav_bp_image;
uniform int zav_bp_color_is_add;
uniform int zav_bp_textured;
vec4 zav_v_COLOR0;
vec2 zav_v_TEXCOORD0;
layout(location = 0) out vec4 zav_target0;
)") + GfxBuiltinShadingSource +
                 R"(
void zav_main()
{
    zav_target0 = zav_builtin_shade(zav_v_COLOR0, zav_v_TEXCOORD0, zav_bp_image, zav_bp_textured,
                                    zav_bp_color_is_add);
}
)";
    stage.varyings = {{"COLOR0", 'f', 4}, {"TEXCOORD0", 'f', 2}};
    stage.uniforms = {{"color_is_add", "zav_bp_color_is_add"}, {nreTexturedUniform, "zav_bp_textured"}};
    stage.samplers = {{"zav_bp_image", 0}};
    return stage;
}

} // namespace

std::string nreVertexSource(const nreGlslStage& vertex, const nreGlslStage& pixel)
{
    // The std::set keeps each semantic once and in sorted order, so a semantic named by both
    // stages gets one output.
    std::set<std::string> semantics;
    for (const nreGlslStage* stage : {&vertex, &pixel})
        for (const nreGlslVarying& v : stage->varyings)
            if (!IsPixelSystemValue(v.semantic))
                semantics.insert(v.semantic);

    std::string source = vertex.body;
    for (const std::string& semantic : semantics)
        source += "out vec4 zav_io_" + semantic + ";\n";
    // The outputs are copied after zav_main returns, so they hold what the stage computed. #undef
    // main removes any main macro from the body, so this definition is the real entry.
    source += "#undef main\nvoid main()\n{\n    zav_main();\n";
    for (const std::string& semantic : semantics) {
        const nreGlslVarying* own = Find(vertex, semantic);
        source += "    zav_io_" + semantic + " = " + (own ? Widened(*own) : std::string(Missing)) + ";\n";
    }
    source += "}\n";
    return source;
}

std::string nrePixelSource(const nreGlslStage& pixel)
{
    std::string source = pixel.body;
    bool readsPosition = false;
    for (const nreGlslVarying& v : pixel.varyings) {
        if (v.semantic == "VPOS0")
            readsPosition = true;
        else if (!IsPixelSystemValue(v.semantic))
            source += "in vec4 " + v.LinkName() + ";\n";
    }
    // Redeclaring gl_FragCoord with origin_upper_left puts y = 0 at the top, as in Direct3D. The
    // redeclaration is added only when the body does not mention gl_FragCoord anywhere.
    if (readsPosition && source.find("gl_FragCoord") == std::string::npos)
        source += "layout(origin_upper_left) in vec4 gl_FragCoord;\n";
    source += "#undef main\nvoid main()\n{\n";
    for (const nreGlslVarying& v : pixel.varyings) {
        // Example: with VPOS0, the pixel at column 10 has gl_FragCoord.x 10.5, and its global gets
        // 10.0.
        const std::string value = v.semantic == "VPOS0"    ? PixelPosition
                                  : v.semantic == "VFACE0" ? FaceSign
                                                           : v.LinkName();
        source += "    " + v.GlobalName() + " = " + Narrowed(v, value) + ";\n";
    }
    source += "    zav_main();\n}\n";
    return source;
}

const nreGlslStage& nreBuiltinVertexStage()
{
    // The stage is built once on the first call and returned by reference each time, so its
    // address stays fixed for use in a ProgramKey.
    static const nreGlslStage stage = MakeBuiltinVertex();
    return stage;
}

const nreGlslStage& nreBuiltinPixelStage()
{
    static const nreGlslStage stage = MakeBuiltinPixel();
    return stage;
}
