#include "core/Linux/Shader/nreSpirvToGlsl.h"

#include <spirv_cross/spirv_cross_c.h>

#include <memory>
#include <regex>
#include <set>
#include <sstream>

namespace {

constexpr unsigned GlslVersion = 330;
constexpr unsigned FirstFreeInputLocation = 3;

// The context owns everything SPIRV-Cross hands out; it goes with this holder.
using ContextHolder = std::unique_ptr<spvc_context_s, void (*)(spvc_context)>;

class Translation {
public:
    Translation(spvc_compiler compiler, nreShaderStage stage, nreGlslStage& out)
        : compiler_(compiler), stage_(stage), out_(out),
          prefix_(stage == nreShaderStage::Vertex ? "zav_vs_" : "zav_ps_")
    {
    }

    void RenameInputs(const spvc_reflected_resource* list, size_t count);
    void RenameOutputs(const spvc_reflected_resource* list, size_t count);
    void RenameUniformBuffers(const spvc_reflected_resource* list, size_t count);
    void AddSampler(spvc_variable_id variable, spvc_variable_id registerSource);
    void AssignFreeUnits();

private:
    std::string SemanticOf(spvc_variable_id id) const;
    bool DescribeVarying(spvc_type_id type, nreGlslVarying& varying) const;
    void RenameVarying(const spvc_reflected_resource& resource);

    spvc_compiler compiler_;
    nreShaderStage stage_;
    nreGlslStage& out_;
    std::string prefix_;
    std::set<int> usedUnits_;
    std::vector<size_t> unassigned_; // samplers without a register, in declaration order
};

std::string Translation::SemanticOf(spvc_variable_id id) const
{
    const char* semantic = spvc_compiler_get_decoration_string(compiler_, id, SpvDecorationUserSemantic);
    return nreNormalizeSemantic(semantic ? semantic : "");
}

bool Translation::DescribeVarying(spvc_type_id typeId, nreGlslVarying& varying) const
{
    const spvc_type type = spvc_compiler_get_type_handle(compiler_, typeId);
    if (spvc_type_get_num_array_dimensions(type) != 0 || spvc_type_get_columns(type) != 1)
        return false;
    switch (spvc_type_get_basetype(type)) {
    case SPVC_BASETYPE_FP32: varying.base = 'f'; break;
    case SPVC_BASETYPE_INT32: varying.base = 'i'; break;
    case SPVC_BASETYPE_UINT32: varying.base = 'u'; break;
    case SPVC_BASETYPE_BOOLEAN: varying.base = 'b'; break;
    default: return false;
    }
    varying.components = static_cast<int>(spvc_type_get_vector_size(type));
    return varying.components >= 1 && varying.components <= 4;
}

// A stage variable becomes a plain global named by its semantic; one the copy in the program's
// entry cannot widen (arrays, matrices) stays a stage variable and links by name alone.
void Translation::RenameVarying(const spvc_reflected_resource& resource)
{
    nreGlslVarying varying;
    varying.semantic = SemanticOf(resource.id);
    spvc_compiler_unset_decoration(compiler_, resource.id, SpvDecorationLocation);
    if (!DescribeVarying(resource.type_id, varying)) {
        spvc_compiler_set_name(compiler_, resource.id, varying.LinkName().c_str());
        return;
    }
    spvc_compiler_set_name(compiler_, resource.id, varying.GlobalName().c_str());
    out_.varyings.push_back(varying);
}

void Translation::RenameInputs(const spvc_reflected_resource* list, size_t count)
{
    if (stage_ == nreShaderStage::Pixel) {
        for (size_t i = 0; i < count; ++i)
            RenameVarying(list[i]);
        return;
    }
    unsigned nextLocation = FirstFreeInputLocation;
    for (size_t i = 0; i < count; ++i) {
        const std::string semantic = SemanticOf(list[i].id);
        unsigned location = nextLocation;
        if (semantic == "POSITION0")
            location = nrePositionLocation;
        else if (semantic == "COLOR0")
            location = nreColourLocation;
        else if (semantic == "TEXCOORD0")
            location = nreTexCoordLocation;
        else
            ++nextLocation;
        spvc_compiler_set_decoration(compiler_, list[i].id, SpvDecorationLocation, location);
        spvc_compiler_set_name(compiler_, list[i].id, ("zav_a_" + semantic).c_str());
    }
}

void Translation::RenameOutputs(const spvc_reflected_resource* list, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const std::string semantic = SemanticOf(list[i].id);
        if (stage_ == nreShaderStage::Vertex) {
            // Direct3D 9's position output; later models' SV_Position arrives as gl_Position.
            if (semantic == "POSITION0")
                spvc_compiler_set_decoration(compiler_, list[i].id, SpvDecorationBuiltIn, SpvBuiltInPosition);
            else
                RenameVarying(list[i]);
        } else if (semantic == "DEPTH0") {
            spvc_compiler_set_decoration(compiler_, list[i].id, SpvDecorationBuiltIn, SpvBuiltInFragDepth);
        } else {
            const unsigned target = spvc_compiler_get_decoration(compiler_, list[i].id, SpvDecorationLocation);
            spvc_compiler_set_name(compiler_, list[i].id, ("zav_target" + std::to_string(target)).c_str());
        }
    }
}

// Each buffer (the globals, or a cbuffer) is emitted as a struct instance; its members get names
// that cannot clash with GLSL's words, and the table keeps the HLSL ones.
void Translation::RenameUniformBuffers(const spvc_reflected_resource* list, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const std::string instance = prefix_ + "cb" + std::to_string(i);
        spvc_compiler_set_name(compiler_, list[i].id, instance.c_str());
        spvc_compiler_set_name(compiler_, list[i].base_type_id, (instance + "_t").c_str());
        spvc_compiler_unset_decoration(compiler_, list[i].id, SpvDecorationBinding);
        spvc_compiler_unset_decoration(compiler_, list[i].id, SpvDecorationDescriptorSet);
        const spvc_type type = spvc_compiler_get_type_handle(compiler_, list[i].base_type_id);
        const unsigned members = spvc_type_get_num_member_types(type);
        for (unsigned m = 0; m < members; ++m) {
            const char* original = spvc_compiler_get_member_name(compiler_, list[i].base_type_id, m);
            const std::string hlslName = original ? original : "";
            const std::string member = "zav_u" + std::to_string(m);
            spvc_compiler_set_member_name(compiler_, list[i].base_type_id, m, member.c_str());
            if (!hlslName.empty())
                out_.uniforms.push_back({hlslName, instance + "." + member});
        }
    }
}

void Translation::AddSampler(spvc_variable_id variable, spvc_variable_id registerSource)
{
    nreGlslSampler sampler;
    sampler.glslName = prefix_ + "s" + std::to_string(out_.samplers.size());
    spvc_compiler_set_name(compiler_, variable, sampler.glslName.c_str());
    if (spvc_compiler_has_decoration(compiler_, registerSource, SpvDecorationBinding)) {
        sampler.unit = static_cast<int>(spvc_compiler_get_decoration(compiler_, registerSource, SpvDecorationBinding));
        usedUnits_.insert(sampler.unit);
    } else {
        sampler.unit = -1;
        unassigned_.push_back(out_.samplers.size());
    }
    for (spvc_variable_id id : {variable, registerSource}) {
        spvc_compiler_unset_decoration(compiler_, id, SpvDecorationBinding);
        spvc_compiler_unset_decoration(compiler_, id, SpvDecorationDescriptorSet);
    }
    out_.samplers.push_back(sampler);
}

// A sampler declared without a register takes the lowest free one, as the Direct3D compiler
// assigned them.
void Translation::AssignFreeUnits()
{
    int unit = 0;
    for (size_t index : unassigned_) {
        while (usedUnits_.count(unit))
            ++unit;
        out_.samplers[index].unit = unit;
        usedUnits_.insert(unit);
    }
}

// SPIRV-Cross writes each stage variable as a declaration line of its own, possibly qualified.
std::string ToBody(const std::string& glsl)
{
    static const std::regex stageVariable(
        R"((?:(?:flat|noperspective|centroid|smooth|sample|layout\([^)]*\))\s+)*(?:in|out)\s+(\w+)\s+(zav_v_\w+);)");
    std::istringstream lines(glsl);
    std::string body;
    body.reserve(glsl.size() + 16);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, match, stageVariable))
            line = match.str(1) + " " + match.str(2) + ";";
        body += line;
        body += '\n';
    }
    return body;
}

spvc_result ListOf(spvc_resources resources, spvc_resource_type type,
                   const spvc_reflected_resource*& list, size_t& count)
{
    return spvc_resources_get_resource_list_for_type(resources, type, &list, &count);
}

} // namespace

bool nreSpirvToGlsl(nreShaderStage stage, const std::vector<uint32_t>& words, nreGlslStage& out,
                    std::string& error)
{
    spvc_context raw = nullptr;
    if (spvc_context_create(&raw) != SPVC_SUCCESS) {
        error = "SPIRV-Cross: can't create a context";
        return false;
    }
    ContextHolder context(raw, &spvc_context_destroy);
    const auto fail = [&]() {
        error = spvc_context_get_last_error_string(raw);
        return false;
    };

    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    if (spvc_context_parse_spirv(raw, words.data(), words.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(raw, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                     &compiler) != SPVC_SUCCESS ||
        spvc_compiler_build_combined_image_samplers(compiler) != SPVC_SUCCESS)
        return fail();

    spvc_resources resources = nullptr;
    if (spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS)
        return fail();

    out = nreGlslStage{};
    out.stage = stage;
    Translation translation(compiler, stage, out);
    const spvc_reflected_resource* list = nullptr;
    size_t count = 0;
    if (ListOf(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, list, count) == SPVC_SUCCESS)
        translation.RenameInputs(list, count);
    if (ListOf(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, list, count) == SPVC_SUCCESS)
        translation.RenameOutputs(list, count);
    if (ListOf(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, list, count) == SPVC_SUCCESS)
        translation.RenameUniformBuffers(list, count);
    if (ListOf(resources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, list, count) == SPVC_SUCCESS)
        for (size_t i = 0; i < count; ++i)
            translation.AddSampler(list[i].id, list[i].id);
    const spvc_combined_image_sampler* combined = nullptr;
    size_t combinedCount = 0;
    if (spvc_compiler_get_combined_image_samplers(compiler, &combined, &combinedCount) == SPVC_SUCCESS)
        for (size_t i = 0; i < combinedCount; ++i)
            translation.AddSampler(combined[i].combined_id, combined[i].image_id);
    translation.AssignFreeUnits();

    spvc_compiler_options options = nullptr;
    if (spvc_compiler_create_compiler_options(compiler, &options) != SPVC_SUCCESS)
        return fail();
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, GlslVersion);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_EMIT_UNIFORM_BUFFER_AS_PLAIN_UNIFORMS,
                                   SPVC_TRUE);
    // Direct3D clips depth to [0, w], GL to [-w, w].
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FIXUP_DEPTH_CONVENTION,
                                   stage == nreShaderStage::Vertex ? SPVC_TRUE : SPVC_FALSE);
    if (spvc_compiler_install_compiler_options(compiler, options) != SPVC_SUCCESS)
        return fail();
    // The GLSL backend always names the entry point "main"; the stage's code becomes zav_main,
    // which the program's own main calls (it undefines the name first).
    if (spvc_compiler_add_header_line(compiler, "#define main zav_main") != SPVC_SUCCESS)
        return fail();

    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS)
        return fail();
    out.body = ToBody(glsl);
    return true;
}
