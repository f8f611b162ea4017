#include "core/Linux/Gfx/GfxDevice.h"

#include "core/Linux/Gfx/GfxGlErrors.h"
#include "core/Linux/Gfx/GfxLog.h"
#include "core/Linux/Gfx/GfxShaderBinder.h"
#include "core/Linux/Gfx/GfxTextures.h"

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr int IndicesPerQuad = 6;
// The buffer is made once and written round: no frame allocates (or has the driver zero) vertex
// storage.
constexpr int BatchesPerBuffer = 16;
constexpr int BufferVertices = nreBatch::VertexCapacity * BatchesPerBuffer;
constexpr float ColourScale = 1.0f / 255.0f;

std::array<uint16_t, nreBatch::QuadCapacity * IndicesPerQuad> QuadIndices()
{
    std::array<uint16_t, nreBatch::QuadCapacity * IndicesPerQuad> indices{};
    for (int q = 0; q < nreBatch::QuadCapacity; ++q) {
        const uint16_t base = static_cast<uint16_t>(q * 4);
        const uint16_t pattern[IndicesPerQuad] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < IndicesPerQuad; ++i)
            indices[q * IndicesPerQuad + i] = static_cast<uint16_t>(base + pattern[i]);
    }
    return indices;
}

// Untextured draws sample one of these: the texel that leaves the vertex colour as it is under
// the blend's colour rule (times white, plus black), alpha 1 in both.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

GLuint OnePixelTexture(uint32_t rgba)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // One level only: a sampler asking for mipmaps would otherwise find it incomplete (black).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
    return name;
}

GLint WrapModeOf(int mode)
{
    switch (mode) {
    case 2: return GL_MIRRORED_REPEAT;
    case 3: return GL_CLAMP_TO_EDGE;
    case 4: return GL_CLAMP_TO_BORDER;
    case 5: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

} // namespace

GfxDevice::GfxDevice(GfxTextures& textures) : textures_(textures)
{
}

GfxDevice::~GfxDevice()
{
    Destroy();
}

bool GfxDevice::Create(bool textureFilter, int addressMode)
{
    GfxClearGlErrors();
    if (!program_.Create())
        return false;

    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(nreVertex) * BufferVertices, nullptr, GL_STREAM_DRAW);
    bufferCursor_ = 0;
    const GLsizei stride = sizeof(nreVertex);
    glEnableVertexAttribArray(GfxProgram::PositionAttribute);
    glVertexAttribPointer(GfxProgram::PositionAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(nreVertex, x)));
    // The ARGB word is B, G, R, A in memory: GL_BGRA reads it as a normalised colour.
    glEnableVertexAttribArray(GfxProgram::ColourAttribute);
    glVertexAttribPointer(GfxProgram::ColourAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(nreVertex, col)));
    glEnableVertexAttribArray(GfxProgram::TexCoordAttribute);
    glVertexAttribPointer(GfxProgram::TexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(nreVertex, tx)));

    const auto indices = QuadIndices();
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices.data(), GL_STATIC_DRAW);

    glGenSamplers(1, &sampler_);
    glBindSampler(0, sampler_);
    const float transparentBlack[4] = {0, 0, 0, 0};
    glSamplerParameterfv(sampler_, GL_TEXTURE_BORDER_COLOR, transparentBlack);
    SetTextureFilter(textureFilter);
    SetTextureAddressMode(addressMode);
    glActiveTexture(GL_TEXTURE0);
    whiteTexture_ = OnePixelTexture(kOpaqueWhite);
    blackTexture_ = OnePixelTexture(kOpaqueBlack);

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);

    program_.SetTextured(false);
    program_.SetColorIsAdd(false);
    colorIsAdd_ = false;
    boundTexture_ = nullptr;
    boundUsable_ = false;
    glBindTexture(GL_TEXTURE_2D, NeutralTexture());
    shader_ = nullptr;
    if (glGetError() != GL_NO_ERROR) {
        GfxLogError("Can't create the GL vertex stream");
        Destroy();
        return false;
    }
    return true;
}

void GfxDevice::Destroy()
{
    for (unsigned* neutral : {&whiteTexture_, &blackTexture_})
        if (*neutral)
            glDeleteTextures(1, neutral);
    if (sampler_)
        glDeleteSamplers(1, &sampler_);
    if (indexBuffer_)
        glDeleteBuffers(1, &indexBuffer_);
    if (vertexBuffer_)
        glDeleteBuffers(1, &vertexBuffer_);
    if (vertexArray_)
        glDeleteVertexArrays(1, &vertexArray_);
    whiteTexture_ = blackTexture_ = sampler_ = indexBuffer_ = vertexBuffer_ = vertexArray_ = 0;
    program_.Destroy();
}

void GfxDevice::BindTexture(nreTexture tex)
{
    boundTexture_ = tex;
    UseBoundTexture();
}

// A texture whose upload failed stays bound (the batch keeps it across frames) and draws
// untextured until an upload succeeds.
void GfxDevice::UseBoundTexture()
{
    boundUsable_ = boundTexture_ && textures_.Upload(boundTexture_);
    glBindTexture(GL_TEXTURE_2D, boundUsable_ ? boundTexture_->glName : NeutralTexture());
    program_.SetTextured(boundUsable_);
    if (binder_)
        binder_->SetTextured(boundUsable_);
}

void GfxDevice::ForgetTexture(nreTexture tex)
{
    if (tex && boundTexture_ == tex)
        BindTexture(nullptr);
}

void GfxDevice::ApplyBlend(int previous, int blend)
{
    if ((previous ^ blend) & NRE_BLEND_ALPHA)
        glBlendFunc(GL_SRC_ALPHA, (blend & NRE_BLEND_ALPHA) ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    if ((previous ^ blend) & NRE_BLEND_ADD_COLOR) {
        const bool add = (blend & NRE_BLEND_ADD_COLOR) != 0;
        colorIsAdd_ = add;
        program_.SetColorIsAdd(add);
        if (binder_)
            binder_->SetColorIsAdd(shader_, add ? 1 : 0);
        // A game's shader adds the texel under this rule: white would wash an untextured fill out.
        if (!boundUsable_)
            glBindTexture(GL_TEXTURE_2D, NeutralTexture());
    }
}

void GfxDevice::ApplyShader(ZAV::IShaderHandle* shader)
{
    if (shader && binder_ && binder_->Use(shader, view_, projection_)) {
        program_.Leave();
        shader_ = shader;
        return;
    }
    shader_ = nullptr;
    if (binder_)
        binder_->Leave();
    program_.Use();
}

void GfxDevice::Draw(int primType, const nreVertex* vertices, int count)
{
    if (count <= 0)
        return;
    // The batch binds a texture once for as long as it stays current, across frames too;
    // pixels written since then reach GL here.
    if (boundTexture_ && (boundTexture_->stale || !boundUsable_))
        UseBoundTexture();
    // Draws are appended to the buffer through unsynchronised maps: no draw waits for an earlier
    // one. Back at its start, one map is synchronised and invalidates nothing, so the driver lets
    // no draw of the last round read what this round writes; orphaning the storage instead would
    // cost an allocation (and, in Mesa, zeroing it).
    const int vertexCount = primType * count;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    if (bufferCursor_ + vertexCount > BufferVertices) {
        bufferCursor_ = 0;
        access = GL_MAP_WRITE_BIT;
    }
    const GLint first = bufferCursor_;
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(sizeof(nreVertex)) * vertexCount;
    void* target =
        glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(sizeof(nreVertex)) * first, bytes, access);
    if (!target)
        return;
    std::memcpy(target, vertices, static_cast<size_t>(bytes));
    glUnmapBuffer(GL_ARRAY_BUFFER);
    bufferCursor_ += vertexCount;
    switch (primType) {
    case NRE_PRIM_QUADS:
        glDrawElementsBaseVertex(GL_TRIANGLES, count * IndicesPerQuad, GL_UNSIGNED_SHORT, nullptr, first);
        break;
    case NRE_PRIM_TRIANGLES: glDrawArrays(GL_TRIANGLES, first, count * 3); break;
    case NRE_PRIM_LINES: glDrawArrays(GL_LINES, first, count * 2); break;
    default: return;
    }
    ++drawCalls_;
    // Once a full batch's worth is drawn the driver is told to start on it: a software
    // rasteriser then fills these triangles on its own threads while the next ones are set up,
    // instead of all of them at the swap. A frame of a few small draws is not split.
    verticesSinceFlush_ += vertexCount;
    if (verticesSinceFlush_ >= nreBatch::VertexCapacity) {
        glFlush();
        verticesSinceFlush_ = 0;
    }
}

void GfxDevice::SetProjection(const GfxMatrix& projection)
{
    projection_ = projection;
    program_.SetProjection(projection);
    if (shader_ && binder_)
        binder_->SetMatrices(shader_, view_, projection_);
}

void GfxDevice::SetView(const GfxMatrix& view)
{
    view_ = view;
    program_.SetModelView(view);
    if (shader_ && binder_)
        binder_->SetMatrices(shader_, view_, projection_);
}

void GfxDevice::SetViewport(int x, int y, int w, int h)
{
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
}

void GfxDevice::BindFramebuffer(unsigned framebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void GfxDevice::Clear(uint32_t argb)
{
    glClearColor(((argb >> 16) & 0xFF) * ColourScale, ((argb >> 8) & 0xFF) * ColourScale,
                 (argb & 0xFF) * ColourScale, (argb >> 24) * ColourScale);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GfxDevice::SetTextureFilter(bool linear)
{
    // One mip level is drawn (point mip filter); textures without mipmaps stop at level 0.
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER,
                        linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
}

void GfxDevice::SetTextureAddressMode(int mode)
{
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, WrapModeOf(mode));
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, WrapModeOf(mode));
}
