/*
 * Keeps one textured quad and draws it through the platform reference, making no platform call
 * when there is none. Texture coordinates are fractions of the surface size from ReadTextureSize:
 * SelectPixels sets them from a pixel rectangle and reapplies the flips, SetTexture rescales them
 * for a new surface, and SetFlip swaps them between corners. RenderEx places the corners about the
 * hot spot with rotation and scale, or RenderMesh submits one quad per mesh cell. A quad with a
 * shader is registered by its address, so each copy registers itself and unregisters when
 * destroyed.
 */
#include "helpers/nreSprite.h"

#include "Helpers/Log.h"
#include "core/NRE.h"

#include <boost/lexical_cast.hpp>

#include <cmath>
#include <string>
#include <utility>

namespace ZAV {

namespace {

constexpr const char* kNreSpriteModule = ZAV_LOG_MODULE("src/helpers/nreSprite");

// Corner indices of the quad.
constexpr int kTopLeft = 0;
constexpr int kTopRight = 1;
constexpr int kBottomRight = 2;
constexpr int kBottomLeft = 3;

// Turns the offset (px, py) by the angle whose cosine and sine are given, then moves it to (x, y):
// at a quarter turn (cosine 0, sine 1) the offset (10, 0) lands at (x, y + 10).
void PlaceCorner(nreVertex& v, float px, float py, float x, float y, float cosine, float sine)
{
    v.x = px * cosine - py * sine + x;
    v.y = px * sine + py * cosine + y;
}

} // namespace

nreSprite::nreSprite(nreTexture texture, float x, float y, float width, float height)
{
    quad_.tex = texture;
    // The surface size must be known before SelectPixels, which divides by it.
    ReadTextureSize(texture, textureWidth_, textureHeight_);
    for (nreVertex& v : quad_.v) {
        v.z = DefaultZ;
        v.col = DefaultColor;
    }
    textureX_ = x;
    textureY_ = y;
    width_ = width;
    height_ = height;
    // Both flips are still off here, so SelectPixels only writes the corners' texture coordinates.
    SelectPixels(x, y, width, height);
}

nreSprite::nreSprite(const nreSprite& other)
    : nreLiveObject(other),
      platform_(other.platform_),
      quad_(other.quad_),
      textureX_(other.textureX_),
      textureY_(other.textureY_),
      width_(other.width_),
      height_(other.height_),
      textureWidth_(other.textureWidth_),
      textureHeight_(other.textureHeight_),
      hotX_(other.hotX_),
      hotY_(other.hotY_),
      flipX_(other.flipX_),
      flipY_(other.flipY_),
      flipHotSpot_(other.flipHotSpot_)
{
    // The register holds the quad's address, so the copy's quad needs an entry of its own beside
    // the original's; without a platform nothing is registered.
    if (quad_.shader != nullptr && platform_)
        platform_->Shader_RegisterQuad(&quad_);
}

nreSprite::~nreSprite()
{
    // Unregisters under the same condition on which the copy constructor and SetShader register,
    // so a registered quad's address is dropped before the quad goes away.
    if (quad_.shader != nullptr && platform_)
        platform_->Shader_UnregisterQuad(&quad_);
}

void nreSprite::ReadTextureSize(nreTexture texture, float& width, float& height) const
{
    // A null texture or a missing platform leaves 1 x 1, so SelectPixels keeps pixel values
    // unchanged as coordinates.
    width = 1.0f;
    height = 1.0f;
    if (texture == nullptr || !platform_)
        return;
    // A surface the device cannot describe reads 0: counted as 1 so no coordinate divides by 0.
    const int surfaceWidth = platform_->Texture_GetWidth(texture, false);
    const int surfaceHeight = platform_->Texture_GetHeight(texture, false);
    if (surfaceWidth > 0)
        width = static_cast<float>(surfaceWidth);
    if (surfaceHeight > 0)
        height = static_cast<float>(surfaceHeight);
}

void nreSprite::SetTexture(nreTexture texture)
{
    // The texture is stored even when the early return below skips the rescale.
    quad_.tex = texture;
    float newWidth = 1.0f;
    float newHeight = 1.0f;
    ReadTextureSize(texture, newWidth, newHeight);
    if (newWidth == textureWidth_ && newHeight == textureHeight_)
        return;
    // The same pixels stay selected on a surface of another size.
    const float uScale = textureWidth_ / newWidth;
    const float vScale = textureHeight_ / newHeight;
    nreVertex* v = quad_.v;
    v[kTopLeft].tx *= uScale;
    v[kBottomRight].tx *= uScale;
    v[kTopLeft].ty *= vScale;
    v[kBottomRight].ty *= vScale;
    // Only the top-left and bottom-right corners are scaled; whatever the flips, the top-right
    // corner shares its u with the bottom-right and its v with the top-left, and the bottom-left
    // the reverse, so copying keeps the flipped layout.
    v[kTopRight].tx = v[kBottomRight].tx;
    v[kTopRight].ty = v[kTopLeft].ty;
    v[kBottomLeft].tx = v[kTopLeft].tx;
    v[kBottomLeft].ty = v[kBottomRight].ty;
    textureWidth_ = newWidth;
    textureHeight_ = newHeight;
}

nreTexture nreSprite::GetTexture()
{
    // A subclass may load a deferred texture here, so quad_.tex is read only afterwards.
    EnsureTextureLoaded();
    return quad_.tex;
}

void nreSprite::SetTextureRect(float x, float y, float width, float height)
{
    // The stored rectangle is what GetTextureRect, GetWidth and GetHeight report and what sizes
    // the corners when drawn.
    textureX_ = x;
    textureY_ = y;
    width_ = width;
    height_ = height;
    SelectPixels(x, y, width, height);
}

void nreSprite::SelectPixels(float x, float y, float width, float height)
{
    // With x 32 and width 64 on a 256-wide surface, left is 0.125 and right 0.375.
    const float left = x / textureWidth_;
    const float top = y / textureHeight_;
    const float right = (x + width) / textureWidth_;
    const float bottom = (y + height) / textureHeight_;
    nreVertex* v = quad_.v;
    v[kTopLeft].tx = left;
    v[kTopLeft].ty = top;
    v[kTopRight].tx = right;
    v[kTopRight].ty = top;
    v[kBottomRight].tx = right;
    v[kBottomRight].ty = bottom;
    v[kBottomLeft].tx = left;
    v[kBottomLeft].ty = bottom;

    // SetFlip swaps corners only when a flag changes, so the flags are cleared first to make it
    // flip the freshly written, unflipped coordinates back to the current state; with both flags
    // cleared, MirrorHotSpot changes nothing, so the hot spot stays.
    const bool flipX = flipX_;
    const bool flipY = flipY_;
    flipX_ = false;
    flipY_ = false;
    SetFlip(flipX, flipY, flipHotSpot_);
}

void nreSprite::GetTextureRect(float& x, float& y, float& width, float& height)
{
    EnsureTextureLoaded();
    StoredTextureRect(x, y, width, height);
}

void nreSprite::StoredTextureRect(float& x, float& y, float& width, float& height) const
{
    x = textureX_;
    y = textureY_;
    width = width_;
    height = height_;
}

float nreSprite::GetWidth()
{
    EnsureTextureLoaded();
    return width_;
}

float nreSprite::GetHeight()
{
    EnsureTextureLoaded();
    return height_;
}

void nreSprite::SetHotSpot(float x, float y)
{
    hotX_ = x;
    hotY_ = y;
}

// Mirrors within the sprite's size on each flipped axis: a hot x of 10 on a width of 64 becomes
// 54, and a second call gives back 10.
void nreSprite::MirrorHotSpot()
{
    if (flipX_)
        hotX_ = width_ - hotX_;
    if (flipY_)
        hotY_ = height_ - hotY_;
}

void nreSprite::SwapTextureCoordinates(int first, int second)
{
    std::swap(quad_.v[first].tx, quad_.v[second].tx);
    std::swap(quad_.v[first].ty, quad_.v[second].ty);
}

void nreSprite::SetFlip(bool flipX, bool flipY, bool flipHotSpot)
{
    // The hot spot is mirrored back with the old flip state and then again with the same old
    // state: content is placed by this rule, so a newly mirrored hot spot appears only on the
    // call after the one that flips.
    if (flipHotSpot_)
        MirrorHotSpot();
    flipHotSpot_ = flipHotSpot;
    if (flipHotSpot_)
        MirrorHotSpot();

    // Swaps the coordinates of the two top corners and of the two bottom corners; positions stay,
    // so only the image is mirrored, and a repeated call with the same flags changes nothing.
    if (flipX != flipX_) {
        SwapTextureCoordinates(kTopLeft, kTopRight);
        SwapTextureCoordinates(kBottomLeft, kBottomRight);
        flipX_ = !flipX_;
    }
    if (flipY != flipY_) {
        SwapTextureCoordinates(kTopLeft, kBottomLeft);
        SwapTextureCoordinates(kTopRight, kBottomRight);
        flipY_ = !flipY_;
    }
}

void nreSprite::SetColor(uint32_t color)
{
    for (nreVertex& v : quad_.v)
        v.col = color;
}

uint32_t nreSprite::GetColor(int index) const
{
    if (!ZAV_CHECK(kNreSpriteModule, index >= 0 && index < CornerCount))
        return 0;
    return quad_.v[index].col;
}

void nreSprite::SetZ(float z, int index)
{
    // AllCorners is -1, so it is tested before the range check that would reject it.
    if (index == AllCorners) {
        for (nreVertex& v : quad_.v)
            v.z = z;
        return;
    }
    if (!ZAV_CHECK(kNreSpriteModule, index >= 0 && index < CornerCount))
        return;
    quad_.v[index].z = z;
}

void nreSprite::SetBlendMode(int blend)
{
    quad_.blend = blend;
}

void nreSprite::SetShader(IShaderHandle* shader)
{
    // The shader is kept even without a platform; only the registration, by the quad's address,
    // needs one.
    quad_.shader = shader;
    if (!platform_)
        return;
    if (shader != nullptr)
        platform_->Shader_RegisterQuad(&quad_);
    else
        platform_->Shader_UnregisterQuad(&quad_);
}

void nreSprite::GetBoundingBox(float x, float y, nreRect& rect)
{
    EnsureTextureLoaded();
    // Unrotated and unscaled: with hot spot (16, 16) and size 32 x 32 at (100, 100) the box runs
    // from (84, 84) to (116, 116).
    const float left = x - hotX_;
    const float top = y - hotY_;
    rect = nreRect(left, top, left + width_, top + height_);
}

void nreSprite::GetTransformedBoundingBox(float x, float y, float rotation, float hscale, float vscale,
                                          nreRect& rect)
{
    EnsureTextureLoaded();
    rect = nreRect();
    const float tx1 = -hotX_ * hscale;
    const float ty1 = -hotY_ * vscale;
    const float tx2 = (width_ - hotX_) * hscale;
    const float ty2 = (height_ - hotY_) * vscale;
    const float xs[CornerCount] = {tx1, tx2, tx2, tx1};
    const float ys[CornerCount] = {ty1, ty1, ty2, ty2};
    const float cosine = std::cos(rotation);
    const float sine = std::sin(rotation);
    for (int i = 0; i < CornerCount; ++i) {
        nreVertex corner;
        // An angle of exactly 0 skips the turn, so the box is a plain translation with no rounding
        // from cos and sin.
        if (rotation == 0.0f) {
            corner.x = x + xs[i];
            corner.y = y + ys[i];
        } else {
            PlaceCorner(corner, xs[i], ys[i], x, y, cosine, sine);
        }
        rect.Encapsulate(corner.x, corner.y);
    }
}

void nreSprite::GetLocalQuad(nreQuad& quad)
{
    EnsureTextureLoaded();
    // Texture coordinates, colours, depths, blend and shader come from the sprite; only positions
    // are replaced, with no hot spot or scale.
    quad = quad_;
    const float xs[CornerCount] = {0.0f, width_, width_, 0.0f};
    const float ys[CornerCount] = {0.0f, 0.0f, height_, height_};
    for (int i = 0; i < CornerCount; ++i) {
        quad.v[i].x = xs[i];
        quad.v[i].y = ys[i];
    }
}

void nreSprite::Submit(const nreQuad& quad) const
{
    // With no platform nothing is drawn and nothing is reported.
    if (platform_)
        platform_->Gfx_RenderQuad(&quad);
}

void nreSprite::RenderEx(float x, float y, float rotation, float hscale, float vscale)
{
    EnsureTextureLoaded();
    // RenderEx(x, y, 0, 2) therefore draws twice as large on both axes.
    if (vscale == 0.0f)
        vscale = hscale;
    const float cosine = std::cos(rotation);
    const float sine = std::sin(rotation);
    if (distortionMeshInfo_) {
        RenderMesh(x, y, cosine, sine, hscale, vscale);
        return;
    }
    // Corner offsets from the hot spot: a hot x of 16, width 32 and hscale 2 give -32 and 32.
    const float tx1 = -hotX_ * hscale;
    const float ty1 = -hotY_ * vscale;
    const float tx2 = (width_ - hotX_) * hscale;
    const float ty2 = (height_ - hotY_) * vscale;
    PlaceCorner(quad_.v[kTopLeft], tx1, ty1, x, y, cosine, sine);
    PlaceCorner(quad_.v[kTopRight], tx2, ty1, x, y, cosine, sine);
    PlaceCorner(quad_.v[kBottomRight], tx2, ty2, x, y, cosine, sine);
    PlaceCorner(quad_.v[kBottomLeft], tx1, ty2, x, y, cosine, sine);
    // The placed corners stay in quad_, so GetQuad afterwards returns the drawn positions.
    Submit(quad_);
}

void nreSprite::RenderMesh(float x, float y, float cosine, float sine, float hscale, float vscale) const
{
    // Needs at least two nodes per side: the steps below divide by cols - 1 and rows - 1.
    const nreDistortionMesh& mesh = *distortionMeshInfo_;
    const int rows = mesh.Rows();
    const int cols = mesh.Cols();
    // A 64-pixel-wide rectangle at hscale 1 with 5 columns of nodes gives cells 16 pixels wide.
    const float cellWidth = width_ * hscale / static_cast<float>(cols - 1);
    const float cellHeight = height_ * vscale / static_cast<float>(rows - 1);
    // From the corners' own coordinates, so flips carry over to the cells.
    const float u0 = quad_.v[kTopLeft].tx;
    const float v0 = quad_.v[kTopLeft].ty;
    // With a horizontal flip the top-left u is the right edge, so du is negative and the cells run
    // mirrored.
    const float du = (quad_.v[kBottomRight].tx - u0) / static_cast<float>(cols - 1);
    const float dv = (quad_.v[kBottomRight].ty - v0) / static_cast<float>(rows - 1);
    // Each cell corner keeps the colour and depth of the sprite corner of the same index.
    nreQuad cell = quad_;
    // Maps each corner index to the cell's node: corner 2, the bottom-right, is node (i + 1, j +
    // 1).
    constexpr int kRowOffset[CornerCount] = {0, 0, 1, 1};
    constexpr int kColOffset[CornerCount] = {0, 1, 1, 0};
    // Each cell is its own quad, so a 3 x 3 node mesh submits 4 quads; working on a copy leaves
    // quad_'s positions as they were.
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < cols; ++j) {
            for (int corner = 0; corner < CornerCount; ++corner) {
                const int row = i + kRowOffset[corner];
                const int col = j + kColOffset[corner];
                const nreVector& d = mesh.Displacement(row, col);
                // Displacements are texture-rectangle pixels, so they scale with the sprite like
                // the grid does.
                const float px = static_cast<float>(col) * cellWidth - hotX_ * hscale + d.x * hscale;
                const float py = static_cast<float>(row) * cellHeight - hotY_ * vscale + d.y * vscale;
                nreVertex& v = cell.v[corner];
                PlaceCorner(v, px, py, x, y, cosine, sine);
                v.tx = u0 + static_cast<float>(col) * du;
                v.ty = v0 + static_cast<float>(row) * dv;
            }
            Submit(cell);
        }
    }
}

void nreSprite::RenderStretched(float x1, float y1, float x2, float y2)
{
    // Corners in quad order from two opposite points; there is no hot spot or rotation here.
    RenderToCorners(x1, y1, x2, y1, x2, y2, x1, y2);
}

void nreSprite::RenderToCorners(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    EnsureTextureLoaded();
    const float xs[CornerCount] = {x0, x1, x2, x3};
    const float ys[CornerCount] = {y0, y1, y2, y3};
    for (int i = 0; i < CornerCount; ++i) {
        // Positions are written into quad_ itself, replacing those of any earlier draw.
        quad_.v[i].x = xs[i];
        quad_.v[i].y = ys[i];
    }
    Submit(quad_);
}

void nreSprite::CreateDistortionMesh(int rows, int cols)
{
    EnsureTextureLoaded();
    if (rows < nreDistortionMesh::MinNodesPerSide || static_cast<float>(rows) > width_) {
        ReportError(kNreSpriteModule,
                    std::to_string(rows) +
                        " - this rows number is not allowed. For this sprite it should be in range 2-" +
                        boost::lexical_cast<std::string>(width_));
    }
    if (cols < nreDistortionMesh::MinNodesPerSide || static_cast<float>(cols) > height_) {
        ReportError(kNreSpriteModule,
                    std::to_string(cols) +
                        " - this cols number is not allowed. For this sprite it should be in range 2-" +
                        boost::lexical_cast<std::string>(height_));
    }
    // Counts beyond the sprite's size still make a mesh; a grid without cells, or one too big
    // to allocate and draw, does not.
    if (!nreDistortionMesh::IsAllowedSize(rows, cols)) {
        ReportError(kNreSpriteModule, std::to_string(rows) + " x " + std::to_string(cols) +
                                          " - distortion mesh not created: each side needs 2-" +
                                          std::to_string(nreDistortionMesh::MaxNodesPerSide) + " nodes.");
        return;
    }
    // Replaces any existing mesh along with its displacements.
    distortionMeshInfo_ = std::make_unique<nreDistortionMesh>(rows, cols);
}

void nreSprite::RemoveDistortionMesh()
{
    distortionMeshInfo_.reset();
}

void nreSprite::SetDistortionMeshDisplacement(unsigned row, unsigned col, float dx, float dy)
{
    // Without a mesh the call is reported and does nothing; no mesh is made on demand.
    if (!distortionMeshInfo_) {
        ReportError(kNreSpriteModule, "Distortion Mesh should be created before calling this function.");
        return;
    }
    const nreDistortionMesh& mesh = *distortionMeshInfo_;
    // The indices are unsigned, so a caller's -1 arrives as the largest value and fails these
    // checks.
    if (!ReportCheck(row < static_cast<unsigned>(mesh.Rows()), kNreSpriteModule,
                     "row < distortionMeshInfo_->rows"))
        return;
    if (!ReportCheck(col < static_cast<unsigned>(mesh.Cols()), kNreSpriteModule,
                     "col < distortionMeshInfo_->cols"))
        return;
    distortionMeshInfo_->SetDisplacement(static_cast<int>(row), static_cast<int>(col), nreVector(dx, dy));
}

} // namespace ZAV
