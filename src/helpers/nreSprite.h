#pragma once

#include "core/nreHandles.h"
#include "Helpers/nreLiveObject.h"
#include "core/nreMath.h"
#include "core/nreQuad.h"
#include "helpers/nreDistortionMesh.h"
#include "helpers/nrePlatformReference.h"

#include <cstdint>
#include <memory>

class NRE;

namespace ZAV {

// The platform layer's drawable image: one textured quad cut from a rectangle of a texture, with
// a hot spot (placed at the drawing position; the sprite turns and scales about it), flips, a
// colour and depth per corner, blend bits, an optional shader and an optional distortion mesh.
// Positions are virtual-screen pixels; the rectangle, the hot spot and the mesh displacements are
// texture pixels. Texture coordinates are pixel positions over the texture's surface size.
// Scripts hold sprites (animations above all) that the engine may delete: a call through such a
// handle is a script error.
class nreSprite : public nreLiveObject {
public:
    // Corner order of the quad: top-left, top-right, bottom-right, bottom-left.
    static constexpr int CornerCount = 4;
    static constexpr int AllCorners = -1;
    static constexpr float DefaultZ = 0.5f;
    static constexpr uint32_t DefaultColor = 0xFFFFFFFF;

    // A null texture draws untextured; its size counts as 1 x 1.
    nreSprite(nreTexture texture, float x, float y, float width, float height);
    // The copy has no distortion mesh. A copy carrying a shader is registered with the shader's
    // quad register in its own right.
    nreSprite(const nreSprite& other);
    // The shader register holds the address of the quad, which an assignment would leave
    // registered for the wrong shader or not at all. There are no moves either: moving copies,
    // and the new quad registers itself.
    nreSprite& operator=(const nreSprite&) = delete;
    virtual ~nreSprite();

    // Makes the texture available before the image is measured or drawn. Sprites always have
    // theirs; the engine's animation object overrides it to load a texture it put off.
    virtual void EnsureTextureLoaded() {}

    void SetTexture(nreTexture texture);
    nreTexture GetTexture();
    void SetTextureRect(float x, float y, float width, float height);
    void GetTextureRect(float& x, float& y, float& width, float& height);
    float GetWidth();
    float GetHeight();

    void SetHotSpot(float x, float y);
    float GetHotX() const { return hotX_; }
    float GetHotY() const { return hotY_; }
    // flipHotSpot mirrors the hot spot along with the image.
    void SetFlip(bool flipX, bool flipY, bool flipHotSpot);

    // 32-bit ARGB on all four corners.
    void SetColor(uint32_t color);
    // A corner index outside 0-3 is reported and gives 0.
    uint32_t GetColor(int index) const;
    // AllCorners or one corner 0-3.
    void SetZ(float z, int index = AllCorners);
    void SetBlendMode(int blend);
    // Null draws with the default shader.
    void SetShader(IShaderHandle* shader);

    void GetBoundingBox(float x, float y, nreRect& rect);
    // The box of the corners as RenderEx places them without a mesh (a vscale of 0 is 0 here).
    void GetTransformedBoundingBox(float x, float y, float rotation, float hscale, float vscale, nreRect& rect);
    // The quad with corners at (0, 0) and (width, height).
    void GetLocalQuad(nreQuad& quad);
    const nreQuad& GetQuad() const { return quad_; }

    // Rotation in radians; a vscale of exactly 0 takes hscale. Draws the mesh when there is one.
    void RenderEx(float x, float y, float rotation, float hscale = 1.0f, float vscale = 0.0f);
    // The corners go exactly where given: no hot spot, no mesh.
    void RenderStretched(float x1, float y1, float x2, float y2);
    void RenderToCorners(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);

    // Sides of 2 to nreDistortionMesh::MaxNodesPerSide nodes; other sizes are reported and make
    // no mesh (an existing one stays).
    void CreateDistortionMesh(int rows, int cols);
    void RemoveDistortionMesh();
    bool HasDistortionMesh() const { return distortionMeshInfo_ != nullptr; }
    // In texture-rectangle pixels from the node's undisplaced place.
    void SetDistortionMeshDisplacement(unsigned row, unsigned col, float dx, float dy);

protected:
    // Points the texture coordinates at a pixel rectangle of the texture and applies the current
    // flips to them again; the stored texture rectangle and the hot spot stay.
    void SelectPixels(float x, float y, float width, float height);
    // The texture rectangle as stored, without making the texture available first.
    void StoredTextureRect(float& x, float& y, float& width, float& height) const;
    float TextureWidth() const { return textureWidth_; }
    float TextureHeight() const { return textureHeight_; }
    // Null when no platform instance exists.
    NRE* Platform() const { return platform_.Get(); }

private:
    void ReadTextureSize(nreTexture texture, float& width, float& height) const;
    void SwapTextureCoordinates(int first, int second);
    void MirrorHotSpot();
    void Submit(const nreQuad& quad) const;
    void RenderMesh(float x, float y, float cosine, float sine, float hscale, float vscale) const;

    nrePlatformReference platform_;
    std::unique_ptr<nreDistortionMesh> distortionMeshInfo_;
    nreQuad quad_;
    float textureX_ = 0.0f;
    float textureY_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
    float textureWidth_ = 1.0f;
    float textureHeight_ = 1.0f;
    float hotX_ = 0.0f;
    float hotY_ = 0.0f;
    bool flipX_ = false;
    bool flipY_ = false;
    bool flipHotSpot_ = false;
};

} // namespace ZAV
