/*
 * Turns the SPIR-V of one HLSL stage into GLSL 330 whose names are all set here and recorded in an
 * nreGlslStage. nreTranslateHlsl compiles the HLSL to SPIR-V first. nreSpirvToGlsl wraps Translate
 * so that any SPIRV-Cross exception becomes a false return. Translate makes one Translation over
 * the compiler and runs its passes in a fixed order: inputs, outputs, uniform buffers, samplers,
 * and then free units. Only then does it set the options and compile. AssignFreeUnits must run
 * after every AddSampler, because it can only avoid the units that the registered samplers have
 * already claimed.
 */
#include "core/Linux/Shader/nreSpirvToGlsl.h"

#include <spirv_cross/spirv_glsl.hpp>

#include <set>

namespace {

using spirv_cross::CompilerGLSL;
using spirv_cross::Resource;
using spirv_cross::SmallVector;

constexpr unsigned GlslVersion = 330;
// Locations 0 to 2 belong to the stream's position, colour and texture coordinate. Any other
// vertex input is numbered from here in declaration order.
constexpr unsigned FirstFreeInputLocation = 3;

// Lives for a single Translate call. The sets usedUnits_ and unassigned_ carry sampler state from
// AddSampler to AssignFreeUnits.
class Translation {
public:
    Translation(CompilerGLSL& compiler, nreShaderStage stage, nreGlslStage& out)
        : compiler_(compiler),
          stage_(stage),
          out_(out),
          prefix_(stage == nreShaderStage::Vertex ? "zav_vs_" : "zav_ps_")
    {
    }

    void RenameInputs(const SmallVector<Resource>& inputs);
    void RenameOutputs(const SmallVector<Resource>& outputs);
    void RenameUniformBuffers(const SmallVector<Resource>& buffers);
    void AddSampler(spirv_cross::ID variable, spirv_cross::ID registerSource);
    void AssignFreeUnits();

private:
    std::string SemanticOf(spirv_cross::ID id) const;
    bool DescribeVarying(spirv_cross::TypeID type, nreGlslVarying& varying) const;
    void RenameVarying(const Resource& resource);

    CompilerGLSL& compiler_;
    nreShaderStage stage_;
    nreGlslStage& out_;
    std::string prefix_;
    std::set<int> usedUnits_;
    std::vector<size_t> unassigned_; // samplers without a register, in declaration order
};

std::string Translation::SemanticOf(spirv_cross::ID id) const
{
    return nreNormalizeSemantic(compiler_.get_decoration_string(id, spv::DecorationUserSemantic));
}

// Only scalars and 1 to 4 component vectors of float, int, uint or bool pass. For example, float3
// gives 'f' with 3 components, while float4x4 (4 columns), any array or a double gives false.
bool Translation::DescribeVarying(spirv_cross::TypeID typeId, nreGlslVarying& varying) const
{
    const spirv_cross::SPIRType& type = compiler_.get_type(typeId);
    if (!type.array.empty() || type.columns != 1)
        return false;
    switch (type.basetype) {
    case spirv_cross::SPIRType::Float: varying.base = 'f'; break;
    case spirv_cross::SPIRType::Int: varying.base = 'i'; break;
    case spirv_cross::SPIRType::UInt: varying.base = 'u'; break;
    case spirv_cross::SPIRType::Boolean: varying.base = 'b'; break;
    default: return false;
    }
    varying.components = static_cast<int>(type.vecsize);
    return varying.components >= 1 && varying.components <= 4;
}

// A stage variable becomes a plain global named by its semantic: the compiler is told the
// variable is declared elsewhere (remapped) and the declaration goes into the header. One that
// the copy in the program's entry cannot widen (arrays, matrices) stays a stage variable and
// links by name alone.
void Translation::RenameVarying(const Resource& resource)
{
    nreGlslVarying varying;
    varying.semantic = SemanticOf(resource.id);
    // The location is dropped on both paths, so the two stages match by the name set below rather
    // than by number.
    compiler_.unset_decoration(resource.id, spv::DecorationLocation);
    if (!DescribeVarying(resource.type_id, varying)) {
        compiler_.set_name(resource.id, varying.LinkName());
        return;
    }
    compiler_.set_name(resource.id, varying.GlobalName());
    compiler_.set_remapped_variable_state(resource.id, true);
    compiler_.add_header_line(varying.GlslType() + " " + varying.GlobalName() + ";");
    out_.varyings.push_back(varying);
}

void Translation::RenameInputs(const SmallVector<Resource>& inputs)
{
    // Pixel inputs are the vertex stage's varyings, so they take the same semantic-based names as
    // the vertex outputs.
    if (stage_ == nreShaderStage::Pixel) {
        for (const Resource& input : inputs)
            RenameVarying(input);
        return;
    }
    unsigned nextLocation = FirstFreeInputLocation;
    for (const Resource& input : inputs) {
        const std::string semantic = SemanticOf(input.id);
        // Only the three known semantics jump to fixed slots, without using up a number. For
        // inputs NORMAL0, POSITION0 and TANGENT0, the locations are 3, 0 and 4.
        unsigned location = nextLocation;
        if (semantic == "POSITION0")
            location = nrePositionLocation;
        else if (semantic == "COLOR0")
            location = nreColourLocation;
        else if (semantic == "TEXCOORD0")
            location = nreTexCoordLocation;
        else
            ++nextLocation;
        compiler_.set_decoration(input.id, spv::DecorationLocation, location);
        compiler_.set_name(input.id, "zav_a_" + semantic);
    }
}

void Translation::RenameOutputs(const SmallVector<Resource>& outputs)
{
    for (const Resource& output : outputs) {
        const std::string semantic = SemanticOf(output.id);
        if (stage_ == nreShaderStage::Vertex) {
            // Direct3D 9's position output; later models' SV_Position arrives as gl_Position.
            if (semantic == "POSITION0")
                compiler_.set_decoration(output.id, spv::DecorationBuiltIn, spv::BuiltInPosition);
            else
                RenameVarying(output);
        } else if (semantic == "DEPTH0") {
            compiler_.set_decoration(output.id, spv::DecorationBuiltIn, spv::BuiltInFragDepth);
        } else {
            // The location is kept, so output 1 keeps its index and is named "zav_target1".
            const unsigned target = compiler_.get_decoration(output.id, spv::DecorationLocation);
            compiler_.set_name(output.id, "zav_target" + std::to_string(target));
        }
    }
}

// Each buffer (the globals, or a cbuffer) is emitted as a struct instance; its members get names
// that cannot clash with GLSL's words, and the table keeps the HLSL ones.
void Translation::RenameUniformBuffers(const SmallVector<Resource>& buffers)
{
    for (size_t i = 0; i < buffers.size(); ++i) {
        const Resource& buffer = buffers[i];
        // The index is the buffer's position in the resource list. The pixel stage's second buffer
        // becomes "zav_ps_cb1", and its first member becomes "zav_ps_cb1.zav_u0".
        const std::string instance = prefix_ + "cb" + std::to_string(i);
        compiler_.set_name(buffer.id, instance);
        compiler_.set_name(buffer.base_type_id, instance + "_t");
        // The binding and set are removed because GLSL 330 core has no binding qualifier, and the
        // buffer is emitted as a plain uniform (see the options in Translate).
        compiler_.unset_decoration(buffer.id, spv::DecorationBinding);
        compiler_.unset_decoration(buffer.id, spv::DecorationDescriptorSet);
        const size_t members = compiler_.get_type(buffer.base_type_id).member_types.size();
        for (uint32_t m = 0; m < members; ++m) {
            const std::string hlslName = compiler_.get_member_name(buffer.base_type_id, m);
            const std::string member = "zav_u" + std::to_string(m);
            compiler_.set_member_name(buffer.base_type_id, m, member);
            // A member without an HLSL name is still renamed but gets no table entry.
            if (!hlslName.empty())
                out_.uniforms.push_back({hlslName, instance + "." + member});
        }
    }
}

// The register is read from registerSource. That is the variable itself for a plain sampled image,
// or the separate image for a sampler that SPIRV-Cross combined. Names follow call order (s0, s1,
// and so on), because the index is the count before the push.
void Translation::AddSampler(spirv_cross::ID variable, spirv_cross::ID registerSource)
{
    nreGlslSampler sampler;
    sampler.glslName = prefix_ + "s" + std::to_string(out_.samplers.size());
    compiler_.set_name(variable, sampler.glslName);
    if (compiler_.has_decoration(registerSource, spv::DecorationBinding)) {
        sampler.unit = static_cast<int>(compiler_.get_decoration(registerSource, spv::DecorationBinding));
        usedUnits_.insert(sampler.unit);
    } else {
        sampler.unit = -1;
        unassigned_.push_back(out_.samplers.size());
    }
    // The decorations are cleared on both IDs, so the GLSL carries no binding. The unit lives only
    // in the recorded sampler.
    for (spirv_cross::ID id : {variable, registerSource}) {
        compiler_.unset_decoration(id, spv::DecorationBinding);
        compiler_.unset_decoration(id, spv::DecorationDescriptorSet);
    }
    out_.samplers.push_back(sampler);
}

// A sampler declared without a register takes the lowest free one, as the Direct3D compiler
// assigned them.
void Translation::AssignFreeUnits()
{
    // The unit counter only rises, so no unit is handed out twice. If units {0, 2} are used and
    // two samplers lack a register, they get 1 and then 3.
    int unit = 0;
    for (size_t index : unassigned_) {
        while (usedUnits_.count(unit))
            ++unit;
        out_.samplers[index].unit = unit;
        usedUnits_.insert(unit);
    }
}

void Translate(CompilerGLSL& compiler, nreShaderStage stage, nreGlslStage& out)
{
    // This must run before get_combined_image_samplers and compile, since GLSL 330 cannot sample a
    // texture through a separate sampler object.
    compiler.build_combined_image_samplers();
    const spirv_cross::ShaderResources resources = compiler.get_shader_resources();

    // Resetting the output drops anything left in it from an earlier use.
    out = nreGlslStage{};
    out.stage = stage;
    Translation translation(compiler, stage, out);
    translation.RenameInputs(resources.stage_inputs);
    translation.RenameOutputs(resources.stage_outputs);
    translation.RenameUniformBuffers(resources.uniform_buffers);
    for (const Resource& sampled : resources.sampled_images)
        translation.AddSampler(sampled.id, sampled.id);
    for (const spirv_cross::CombinedImageSampler& combined : compiler.get_combined_image_samplers())
        translation.AddSampler(combined.combined_id, combined.image_id);
    translation.AssignFreeUnits();

    CompilerGLSL::Options options = compiler.get_common_options();
    options.version = GlslVersion;
    options.es = false;
    // Each buffer becomes one plain uniform struct instance, which is what the recorded
    // "instance.member" names address.
    options.emit_uniform_buffer_as_plain_uniforms = true;
    // Direct3D clips depth to [0, w], GL to [-w, w].
    options.vertex.fixup_clipspace = stage == nreShaderStage::Vertex;
    compiler.set_common_options(options);
    // The GLSL backend always names the entry point "main"; the stage's code becomes zav_main,
    // which the program's own main calls (it undefines the name first).
    compiler.add_header_line("#define main zav_main");
    out.body = compiler.compile();
}

} // namespace

// Constructing the compiler parses the words and can throw, just as the translation can. On either
// failure the output is reset, so a caller never keeps a half-filled stage.
bool nreSpirvToGlsl(nreShaderStage stage, const std::vector<uint32_t>& words, nreGlslStage& out,
                    std::string& error)
{
    try {
        CompilerGLSL compiler(words);
        Translate(compiler, stage, out);
        return true;
    } catch (const spirv_cross::CompilerError& refusal) {
        error = refusal.what();
    } catch (const std::exception& refusal) {
        error = std::string("SPIRV-Cross: ") + refusal.what();
    }
    out = nreGlslStage{};
    return false;
}

// If compilation fails, the output is left untouched and messages hold the compiler's words. If
// SPIRV-Cross then fails, its error replaces those messages.
bool nreTranslateHlsl(nreShaderStage stage, const std::string& source, const std::string& path,
                      const nreShaderFileReader& reader, nreGlslStage& out, std::string& messages)
{
    const nreSpirvResult spirv = nreCompileHlsl(stage, source, path, reader);
    messages = spirv.messages;
    return spirv.ok && nreSpirvToGlsl(stage, spirv.words, out, messages);
}
