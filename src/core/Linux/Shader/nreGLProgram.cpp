/*
 * Builds GL programs from translated GLSL stages and reads their uniforms. CompileCheck compiles
 * one stage alone to see whether it builds, and skips the compile when the process shader cache
 * already records that source for this driver. Link joins a vertex and a pixel stage and leaves
 * the program in use. It then records each stage's uniforms by HLSL name in a per-slot table for
 * Find and binds every sampler to its unit.
 */
#include "core/Linux/Shader/nreGLProgram.h"

#include "core/Linux/Gfx/GfxGlsl.h"
#include "core/Linux/Shader/nreGlslProgram.h"
#include "core/Linux/Shader/nreShaderCache.h"

#include <epoxy/gl.h>

namespace {

std::string SourceOf(const nreGlslStage& stage)
{
    // Vertex source is generated against a partner stage; checking a vertex stage alone pairs it
    // with a default-constructed one.
    static const nreGlslStage noPartner;
    return stage.stage == nreShaderStage::Vertex ? nreVertexSource(stage, noPartner) : nrePixelSource(stage);
}

unsigned TypeOf(GLuint program, const std::string& name)
{
    // Tries the bare name, then the name with "[0]", under which GL may list an array uniform; 0
    // when neither is active.
    for (const std::string& candidate : {name, name + "[0]"}) {
        const char* text = candidate.c_str();
        GLuint index = GL_INVALID_INDEX;
        glGetUniformIndices(program, 1, &text, &index);
        if (index == GL_INVALID_INDEX)
            continue;
        GLint type = 0;
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_TYPE, &type);
        return static_cast<unsigned>(type);
    }
    return 0;
}

} // namespace

bool nreGLProgram::CompileCheck(const nreGlslStage& stage, std::string& error)
{
    const GLenum kind = stage.stage == nreShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
    const std::string source = SourceOf(stage);
    nreShaderCache& cache = nreProcessShaderCache();
    std::string key;
    // With no cache folder the key stays empty, so nothing is looked up or noted; the key places
    // the source in the vertex or the pixel position by stage.
    if (!cache.Folder().empty()) {
        key = nreShaderCache::ProgramKeyOf(GfxDriverName(), kind == GL_VERTEX_SHADER ? source : "",
                                           kind == GL_VERTEX_SHADER ? "" : source);
        if (cache.KnowsCompiled(key))
            return true;
    }
    const GLuint shader = GfxCompileGlsl(kind, source, error);
    // The shader object exists only for this test and is deleted at once; its id still tells
    // whether the compile succeeded.
    glDeleteShader(shader);
    if (shader != 0 && !key.empty())
        cache.NoteCompiled(key);
    return shader != 0;
}

std::unique_ptr<nreGLProgram> nreGLProgram::Link(const nreGlslStage& vertex, const nreGlslStage& pixel,
                                                 std::string& error)
{
    const GLuint name = GfxLinkGlsl(nreVertexSource(vertex, pixel), nrePixelSource(pixel), error);
    if (!name)
        return nullptr;
    std::unique_ptr<nreGLProgram> program(new nreGLProgram(name));
    // The sampler units are set with the program in use; the caller links a program to make
    // it current, so it stays in use.
    glUseProgram(name);
    program->Reflect(VertexSlot, vertex);
    program->Reflect(PixelSlot, pixel);
    return program;
}

nreGLProgram::~nreGLProgram()
{
    if (program_)
        glDeleteProgram(program_);
}

// Samplers get their units once: they never change afterwards.
void nreGLProgram::Reflect(int slot, const nreGlslStage& stage)
{
    for (const nreGlslUniform& u : stage.uniforms) {
        nreGLUniform uniform;
        // Uniforms GL dropped as unused have location -1 and stay out of the table, so Find
        // returns null for them.
        uniform.location = glGetUniformLocation(program_, u.glslName.c_str());
        if (uniform.location < 0)
            continue;
        uniform.type = TypeOf(program_, u.glslName);
        uniforms_[slot][u.hlslName] = uniform;
    }
    for (const nreGlslSampler& s : stage.samplers) {
        const GLint location = glGetUniformLocation(program_, s.glslName.c_str());
        if (location >= 0)
            glUniform1i(location, s.unit);
    }
}

const nreGLUniform* nreGLProgram::Find(int slot, const std::string& hlslName) const
{
    const auto found = uniforms_[slot].find(hlslName);
    return found == uniforms_[slot].end() ? nullptr : &found->second;
}
