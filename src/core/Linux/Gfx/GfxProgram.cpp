/*
 * Builds the built-in GL program from a fixed vertex shader and a fragment shader joined from a
 * head, the shared shading source and a main. Its uniform values are kept on the CPU side: setters
 * store them and write through to GL only while the program is current, and Use makes it current
 * and writes all of them. Leave lets another program take over without losing the stored values.
 */
#include "core/Linux/Gfx/GfxProgram.h"

#include "core/Linux/Gfx/GfxBuiltinShading.h"
#include "core/Linux/Gfx/GfxGlsl.h"
#include "core/Linux/Gfx/GfxLog.h"

#include <epoxy/gl.h>

#include <string>

namespace {

constexpr const char* VertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 texCoord;
uniform mat4 transform; // projection times modelview
out vec4 vertexColour;
out vec2 uv;
void main()
{
    gl_Position = transform * vec4(position, 1.0);
    vertexColour = colour;
    uv = texCoord;
}
)";

constexpr const char* FragmentHead = R"(#version 330 core
in vec4 vertexColour;
in vec2 uv;
uniform sampler2D image;
uniform int textured;
uniform int color_is_add;
out vec4 fragColour;
)";

constexpr const char* FragmentMain = R"(
void main()
{
    fragColour = zav_builtin_shade(vertexColour, uv, image, textured, color_is_add);
}
)";

} // namespace

GfxProgram::~GfxProgram()
{
    Destroy();
}

bool GfxProgram::Create()
{
    std::string error;
    // The head comes first so that its inputs and uniforms are declared before the shading
    // function uses them; main then calls that function.
    const std::string fragment = std::string(FragmentHead) + GfxBuiltinShadingSource + FragmentMain;
    program_ = GfxLinkGlsl(VertexSource, fragment, error);
    if (!program_) {
        GfxLogError("Can't build the built-in shader: " + error);
        return false;
    }
    // A uniform the linker dropped gets location -1, and GL ignores uniform writes to -1.
    transform_ = glGetUniformLocation(program_, "transform");
    textured_ = glGetUniformLocation(program_, "textured");
    colorIsAdd_ = glGetUniformLocation(program_, "color_is_add");
    // glUniform writes to the current program, so it must be current before the sampler is set to
    // unit 0; no setter changes that value later.
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "image"), 0);
    Use();
    return true;
}

void GfxProgram::Destroy()
{
    if (program_)
        glDeleteProgram(program_);
    program_ = 0;
    current_ = false;
}

void GfxProgram::Use()
{
    glUseProgram(program_);
    current_ = true;
    Upload();
}

void GfxProgram::Upload() const
{
    // Not transposed: as GfxMatrix says, GLSL then reads the row-major data as the column-vector
    // form of the same transform.
    glUniformMatrix4fv(transform_, 1, GL_FALSE, transformValue_.m);
    glUniform1i(textured_, texturedValue_ ? 1 : 0);
    glUniform1i(colorIsAdd_, colorIsAddValue_ ? 1 : 0);
}

void GfxProgram::SetProjection(const GfxMatrix& projection)
{
    projectionValue_ = projection;
    UpdateTransform();
}

void GfxProgram::SetModelView(const GfxMatrix& view)
{
    modelViewValue_ = view;
    UpdateTransform();
}

// One matrix per vertex instead of two: the software rasteriser transforms every vertex on the
// calling thread. With the usual identity view the product is the projection exactly.
void GfxProgram::UpdateTransform()
{
    // In the row-vector convention the view applies first, then the projection.
    transformValue_ = modelViewValue_ * projectionValue_;
    if (current_)
        glUniformMatrix4fv(transform_, 1, GL_FALSE, transformValue_.m);
}

void GfxProgram::SetTextured(bool textured)
{
    // An unchanged value costs no GL call.
    if (texturedValue_ == textured)
        return;
    texturedValue_ = textured;
    if (current_)
        glUniform1i(textured_, textured ? 1 : 0);
}

void GfxProgram::SetColorIsAdd(bool add)
{
    if (colorIsAddValue_ == add)
        return;
    colorIsAddValue_ = add;
    if (current_)
        glUniform1i(colorIsAdd_, add ? 1 : 0);
}
