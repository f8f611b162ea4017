#pragma once

#include "core/nreQuad.h"

#include <array>
#include <cstdint>
#include <vector>

// What the batch asks of the graphics device. The GL renderer implements it; tests record it.
class InreBatchDevice {
public:
    virtual ~InreBatchDevice() = default;
    // Binds the texture (null: none) for the next draws.
    virtual void BindTexture(nreTexture tex) = 0;
    // Applies the blend bits that changed from previous to blend.
    virtual void ApplyBlend(int previous, int blend) = 0;
    // Makes the shader current (null: the built-in program).
    virtual void ApplyShader(ZAV::IShaderHandle* shader) = 0;
    // Draws count primitives of the type from the vertex array.
    virtual void Draw(int primType, const nreVertex* vertices, int count) = 0;
};

// The one vertex batch of the frame: a CPU array of VertexCapacity vertices, open between the
// begin and the end of a scene, that collects primitives of one type, texture, blend and shader
// and hands them to the device in one draw call.
class nreBatch {
public:
    static constexpr int VertexCapacity = 4000;
    static constexpr int QuadCapacity = VertexCapacity / NRE_PRIM_QUADS;
    static constexpr int OutlineReserve = 48000;
    static constexpr uint32_t OutlineColour = 0x7F0088FF;
    static constexpr float LineZ = 0.5f;

    struct Outline {
        float x[4];
        float y[4];
    };

    nreBatch();

    // Whether the batch draws primitives of the type, and how many fit in it.
    static bool IsKnownType(int primType);
    static int CapacityOf(int primType) { return VertexCapacity / primType; }

    void SetDevice(InreBatchDevice* device) { device_ = device; }

    // A new scene starts counting quads and recording outlines afresh.
    void ResetStatistics();
    // Opens the scene: the batch accepts primitives until Flush(true).
    void Begin();
    bool IsOpen() const { return open_; }
    // Back to count 0, quads, blend 2, no texture (what a freshly made device is set to).
    void Reset();

    void RenderQuad(const nreQuad& quad);
    void RenderTriangle(const nreTriangle& triangle);
    void RenderLine(float x1, float y1, float x2, float y2, uint32_t colour, int blend, float z);
    void RenderRectOutline(float x1, float y1, float x2, float y2, uint32_t colour, int blend);
    void RenderQuadOutline(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                           uint32_t colour, int blend);

    nreVertex* StartBatch(int primType, nreTexture tex, int blend, int* maxPrim);
    void FinishBatch(int count);
    void Flush(bool endScene);

    void SetBlendMode(int blend);
    void SetShader(ZAV::IShaderHandle* shader);
    // The device was made anew and draws with its built-in program: the current shader (the
    // default one when none is current) is applied to it again.
    void ReapplyShader();
    void SetDefaultShader(ZAV::IShaderHandle* shader) { defaultShader_ = shader; }
    // The texture may be going away: a batch that still uses it is drawn now and the device
    // forgets it, so a new texture at the same address can never join a stale batch.
    void ForgetTexture(nreTexture tex);

    void SetRecordOutlines(bool record) { recordOutlines_ = record; }
    // Lines over every quad recorded this scene; the scene's end calls it before its flush.
    void DrawOutlines();

    int RenderedQuadCount() const { return renderedQuads_; }
    int PrimitiveCount() const { return count_; }
    int PrimitiveType() const { return type_; }
    int CurrentBlend() const { return blend_; }
    nreTexture CurrentTexture() const { return texture_; }
    ZAV::IShaderHandle* CurrentShader() const { return shader_; }
    ZAV::IShaderHandle* DefaultShader() const { return defaultShader_; }

private:
    static bool IsVisible(const nreQuad& quad);
    bool Joins(int type, nreTexture tex, int blend) const;
    void Switch(int type, int blend);
    nreVertex* Reserve(int vertexCount);

    InreBatchDevice* device_ = nullptr; // not owned
    std::array<nreVertex, VertexCapacity> vertices_{};
    bool open_ = false;
    int count_ = 0;
    int type_ = NRE_PRIM_QUADS;
    int blend_ = NRE_BLEND_DEFAULT;
    nreTexture texture_ = nullptr;
    ZAV::IShaderHandle* shader_ = nullptr;        // not owned
    ZAV::IShaderHandle* defaultShader_ = nullptr; // not owned
    int renderedQuads_ = 0;
    bool recordOutlines_ = false;
    std::vector<Outline> outlines_;
};
