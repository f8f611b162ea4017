/*
 * Turns GLSL text into GL shader and program objects, with a cache of driver-made program binaries
 * in front of linking. GfxLinkGlsl first derives a cache key; on a hit the stored binary is loaded
 * and the sources are never compiled. On a miss, or when the driver refuses the binary, both
 * stages are compiled and linked, and a successful link is read back as a binary and stored under
 * the same key. All failures answer 0 and leave the driver's log in the caller's error string.
 */
#include "core/Linux/Gfx/GfxGlsl.h"

#include "core/Linux/Gfx/GfxDriverFacts.h"
#include "core/Linux/Shader/nreShaderCache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so an empty log (length 0) still yields a terminated buffer and an
    // empty string.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

std::string ProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

// The driver's binaries are kept where it offers them and the process has a cache folder; a
// driver's binary is valid for that driver only, so its names are part of the key.
std::optional<std::string> ProgramCacheKey(const std::string& vertexSource, const std::string& fragmentSource)
{
    // No cache folder means nothing is loaded or stored, and the program is always linked from its
    // sources.
    if (nreProcessShaderCache().Folder().empty())
        return std::nullopt;
    // epoxy reports the version times ten (41 is GL 4.1); program binaries are core from 4.1 and
    // otherwise need the extension.
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary"))
        return std::nullopt;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // A driver that offers no binary format can't hand out a binary to store.
    if (formats <= 0)
        return std::nullopt;
    return nreShaderCache::ProgramKeyOf(GfxDriverName(), vertexSource, fragmentSource);
}

// A driver may refuse a binary it made itself (after an update, say): the program is then
// linked from its sources, and the entry written anew.
GLuint LoadCachedProgram(const std::string& key)
{
    const std::optional<nreProgramBinaryEntry> entry = nreProcessShaderCache().FindProgram(key);
    if (!entry)
        return 0;
    const GLuint program = glCreateProgram();
    // Whether the driver accepted the bytes shows only in the link status read next.
    glProgramBinary(program, entry->format, entry->binary.data(), static_cast<GLsizei>(entry->binary.size()));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok)
        return program;
    glDeleteProgram(program);
    // Reads away the errors the refused binary left, so the error check after the source link
    // doesn't report them.
    while (glGetError() != GL_NO_ERROR) {
    }
    return 0;
}

void StoreProgram(GLuint program, const std::string& key)
{
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // A length of 0 means the driver kept no binary; nothing is stored.
    if (length <= 0)
        return;
    nreProgramBinaryEntry entry;
    entry.key = key;
    entry.binary.resize(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, entry.binary.data());
    if (written <= 0)
        return;
    // The driver may write fewer bytes than it announced: the entry is cut to what was written.
    entry.binary.resize(static_cast<size_t>(written));
    entry.format = format;
    nreProcessShaderCache().StoreProgram(entry);
}

} // namespace

std::string GfxDriverName()
{
    const GfxDriverFacts facts = GfxReadDriverFacts();
    // Newlines separate the three names, so different vendor and renderer texts can't run together
    // into the same key.
    return facts.vendor + '\n' + facts.renderer + '\n' + facts.version;
}

unsigned GfxCompileGlsl(unsigned stage, const std::string& source, std::string& error)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    error = ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
}

unsigned GfxLinkGlsl(const std::string& vertexSource, const std::string& fragmentSource, std::string& error)
{
    const std::optional<std::string> key = ProgramCacheKey(vertexSource, fragmentSource);
    // A cache hit returns at once: no compile, no link, no store.
    if (key)
        if (const GLuint cached = LoadCachedProgram(*key))
            return cached;
    const GLuint vertex = GfxCompileGlsl(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex)
        return 0;
    const GLuint fragment = GfxCompileGlsl(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        // The vertex stage is already made and must be freed here, since no program holds it yet.
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Asked for before linking, and only when a key exists, since the binary is read back only to
    // be stored.
    if (key)
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    // Deleting attached shaders only flags them; GL frees them with the program, which keeps its
    // linked code.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) {
        if (key)
            StoreProgram(program, *key);
        return program;
    }
    // On a compile failure error holds that stage's log; here it holds the link log instead.
    error = ProgramLog(program);
    glDeleteProgram(program);
    return 0;
}
