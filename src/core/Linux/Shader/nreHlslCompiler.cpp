/*
 * Compiles one HLSL stage to SPIR-V with glslang. The source first gets its inner array braces,
 * then is parsed in DX9-compatible HLSL mode with the includer. It is linked alone into a program,
 * I/O-mapped, checked for an entry point and converted. The parse, link and conversion logs are
 * gathered in result.messages, and ok is set only when conversion yields words.
 */
#include "core/Linux/Shader/nreHlslCompiler.h"

#include "core/Linux/Shader/nreGlslang.h"
#include "core/Linux/Shader/nreHlslArrayInitialisers.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <climits>

namespace {

constexpr const char* EntryPoint = "main";
constexpr int HlslVersion = 100;

// glslang keeps process-wide tables; they are set up once and kept until exit.
struct GlslangProcess {
    GlslangProcess() { glslang::InitializeProcess(); }
    ~GlslangProcess() { glslang::FinalizeProcess(); }
};

// The function-local static is built on the first compile, only once even across threads, and
// destroyed at exit.
void EnsureProcess()
{
    static GlslangProcess process;
}

// Any stage but Vertex is compiled as a fragment shader.
EShLanguage LanguageOf(nreShaderStage stage)
{
    return stage == nreShaderStage::Vertex ? EShLangVertex : EShLangFragment;
}

} // namespace

nreSpirvResult nreCompileHlsl(nreShaderStage stage, const std::string& source, const std::string& fileName,
                              const nreShaderFileReader& reader)
{
    EnsureProcess();
    nreSpirvResult result;
    // The length goes to glslang as an int. Halving the limit leaves room for the braces
    // nreNestFlatArrayInitialisers adds, which always come to less than the source's own size.
    if (source.size() > static_cast<size_t>(INT_MAX) / 2) {
        result.messages = fileName + ": the source is too large";
        return result;
    }
    const EShLanguage language = LanguageOf(stage);
    glslang::TShader shader(language);
    const std::string nested = nreNestFlatArrayInitialisers(source);
    const char* text = nested.data();
    const int length = static_cast<int>(nested.size());
    const char* name = fileName.c_str();
    shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
    shader.setEntryPoint(EntryPoint);
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientOpenGL, HlslVersion);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    // Keeps each interface variable's semantic as a decoration string.
    shader.setEnvTargetHlslFunctionality1();
    // A sampler without a register takes the lowest one free, as the Direct3D compiler gave.
    shader.setHlslIoMapping(true);
    shader.setAutoMapBindings(true);

    const auto messages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgSpvRules | EShMsgHlslDX9Compatible);
    nreHlslIncluder includer(reader);
    const bool parsed = shader.parse(GetDefaultResources(), HlslVersion, false, messages, includer);
    result.messages = shader.getInfoLog();
    if (!parsed)
        return result;

    glslang::TProgram program;
    program.addShader(&shader);
    // mapIO assigns the bindings requested above; its failure is reported like a link error.
    if (!program.link(messages) || !program.mapIO()) {
        result.messages += program.getInfoLog();
        return result;
    }
    // glslang links a stage without its entry point with no more than a warning.
    if (program.getIntermediate(language)->getNumEntryPoints() == 0) {
        // This replaces the log gathered so far with this one error.
        result.messages = "ERROR: " + fileName + ": Entry point not found: \"" + EntryPoint + "\"";
        return result;
    }
    glslang::SpvOptions options;
    options.validate = false;
    spv::SpvBuildLogger logger;
    glslang::GlslangToSpv(*program.getIntermediate(language), result.words, &logger, &options);
    const std::string spirvMessages = logger.getAllMessages();
    result.messages += spirvMessages;
    // Validation is turned off above, so an empty word list is the only failure detected here.
    result.ok = !result.words.empty();
    return result;
}
