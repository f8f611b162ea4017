#pragma once

#include "core/Linux/Gfx/GfxMatrix.h"
#include "core/Linux/Gfx/GfxProgram.h"
#include "core/nreBatch.h"

class GfxTextures;
class IGfxShaderBinder;

// The GL objects and state the batch draws with: the built-in program, the vertex stream
// (vertex array, a dynamic vertex buffer of one batch, the shared quad index buffer), the
// sampler of unit 0, blending, viewport and scissor, and the two matrices.
class GfxDevice : public InreBatchDevice {
public:
    explicit GfxDevice(GfxTextures& textures);
    ~GfxDevice() override;
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // In the GL context current on this thread; logs why when it fails.
    bool Create(bool textureFilter, int addressMode);
    void Destroy();
    bool IsCreated() const { return vertexArray_ != 0; }

    void BindTexture(nreTexture tex) override;
    void ApplyBlend(int previous, int blend) override;
    void ApplyShader(ZAV::IShaderHandle* shader) override;
    void Draw(int primType, const nreVertex* vertices, int count) override;

    // The texture is going away: unbind it if it is the one bound.
    void ForgetTexture(nreTexture tex);
    void SetShaderBinder(IGfxShaderBinder* binder) { binder_ = binder; }
    void SetProjection(const GfxMatrix& projection);
    void SetView(const GfxMatrix& view);
    const GfxMatrix& Projection() const { return projection_; }
    const GfxMatrix& View() const { return view_; }

    // GL window coordinates (y upwards from the bottom of the framebuffer).
    void SetViewport(int x, int y, int w, int h);
    void BindFramebuffer(unsigned framebuffer);
    void Clear(uint32_t argb);

    void SetTextureFilter(bool linear);
    // 1 wrap, 2 mirror, 3 clamp, 4 border, 5 mirror once (clamped here: GL 3.3 lacks it).
    void SetTextureAddressMode(int mode);

    long DrawCalls() const { return drawCalls_; }

private:
    GfxTextures& textures_;
    GfxProgram program_;
    IGfxShaderBinder* binder_ = nullptr;   // not owned
    ZAV::IShaderHandle* shader_ = nullptr; // the content shader in use, null: built-in
    void UseBoundTexture();

    nreTexture boundTexture_ = nullptr;
    bool boundUsable_ = false; // uploaded and bound in GL
    unsigned vertexArray_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    unsigned sampler_ = 0;
    // Bound while no texture is: a game's own pixel shader samples white where it multiplies
    // and black where it adds (the blend's add bit), so an untextured quad shows its vertex
    // colour as with the built-in drawing.
    unsigned NeutralTexture() const { return colorIsAdd_ ? blackTexture_ : whiteTexture_; }
    unsigned whiteTexture_ = 0;
    unsigned blackTexture_ = 0;
    bool colorIsAdd_ = false; // the add bit of the blend in use
    int bufferCursor_ = 0;    // first free vertex of the vertex buffer
    int verticesSinceFlush_ = 0;
    GfxMatrix projection_ = GfxMatrix::Identity();
    GfxMatrix view_ = GfxMatrix::Identity();
    long drawCalls_ = 0;
};
