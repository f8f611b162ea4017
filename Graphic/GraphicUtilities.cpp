/*
 * Tests and changes sprite pixels: it writes alpha from a map texture, checks whether a texel or a
 * screen point is opaque, maps screen points and other sprites into a sprite's stored pixels, and
 * tests two placed sprites for collision. SelectedPixels reads the quad's texture coordinates to
 * find the current frame rectangle and its flips. SpriteToScreen, ScreenToSprite and MirrorOf are
 * then chained into one affine transform. The public entry points that touch textures fetch NRE
 * through WithPlatform and hand it to the helpers in the anonymous namespace. IsIntersect runs the
 * cheap rectangle test in both directions before SpritePixelsOverlap locks both frames through
 * CLockedPixels and compares alpha.
 */
#include "Graphic/GraphicUtilities.h"

#include "Graphic/DrawingUtilities.h"
#include "Graphic/TextureLockGuard.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"
#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"
#include "helpers/nreSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ZAV {

namespace {

constexpr const char* kGraphicUtilitiesModule = ZAV_LOG_MODULE("Graphic/GraphicUtilities");

uint32_t AlphaOf(uint32_t argb)
{
    // Alpha is the top byte, so the shift alone isolates it: 0x80FF0000 gives 0x80.
    return argb >> 24;
}
uint32_t RedOf(uint32_t argb)
{
    // The red byte, e.g. 0x00AB1234 gives 0xAB.
    return (argb >> 16) & 0xFFu;
}

// The integer part, made an index into 0 .. size - 1 by wrapping.
int WrapIndex(float position, int size)
{
    const int whole = WholePartAsInt(position);
    // C++ % keeps the sign of the dividend, so a negative whole part leaves a negative remainder.
    // For example, whole -3 with size 10 gives -3, and adding size makes it 7. Callers pass a size
    // above 0.
    const int wrapped = whole % size;
    return wrapped < 0 ? wrapped + size : wrapped;
}

// The texture rectangle the sprite's quad selects now (an animation's current frame), in
// texture pixels: its top-left corner whatever the flips.
struct SSelectedPixels {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool flipX = false;
    bool flipY = false;
};

SSelectedPixels SelectedPixels(NRE& nre, nreSprite& sprite)
{
    SSelectedPixels pixels;
    pixels.width = sprite.GetWidth();
    pixels.height = sprite.GetHeight();
    const nreQuad& quad = sprite.GetQuad();
    // Without a texture a size of 1 leaves the normalized coordinates unscaled.
    const int surfaceWidth = quad.tex ? nre.Texture_GetWidth(quad.tex, false) : 1;
    const int surfaceHeight = quad.tex ? nre.Texture_GetHeight(quad.tex, false) : 1;
    // Corner 0 is the top-left corner as drawn; a flip swaps its texture coordinates with its
    // neighbour's, so the smaller of the two is the rectangle's edge.
    const nreVertex* v = quad.v;
    // For example, tx values 0.5 and 0.25 on a 256-wide surface give left 0.25 * 256 = 64,
    // whichever corner holds which.
    pixels.left = std::min(v[0].tx, v[1].tx) * static_cast<float>(surfaceWidth);
    pixels.top = std::min(v[0].ty, v[3].ty) * static_cast<float>(surfaceHeight);
    // Flipped when corner 0 has the larger u, i.e. the quad reads the texture right to left.
    pixels.flipX = v[0].tx > v[1].tx;
    pixels.flipY = v[0].ty > v[3].ty;
    return pixels;
}

bool ScaleIsZero(const SSpritePlacement& placement)
{
    // Both transforms divide by the scales, so every caller returns early on a zero scale.
    return placement.scaleX == 0.0f || placement.scaleY == 0.0f;
}

// Sprite-local pixels (as drawn, before any mirroring) to the screen.
nreAffineTransform SpriteToScreen(nreSprite& sprite, const SSpritePlacement& placement)
{
    // Order matters: hot spot to origin, scale, rotate (radians), then move to the placement, so
    // scaling and turning happen about the hot spot.
    nreAffineTransform transform;
    transform.Translate(-sprite.GetHotX(), -sprite.GetHotY());
    transform.Scale(placement.scaleX, placement.scaleY);
    transform.Rotate(placement.angle * kDegreesToRadians);
    transform.Translate(placement.x, placement.y);
    return transform;
}

nreAffineTransform ScreenToSprite(nreSprite& sprite, const SSpritePlacement& placement)
{
    // The steps of SpriteToScreen with each one inverted and run in reverse order; a zero scale
    // would divide by zero, hence ScaleIsZero at each caller.
    nreAffineTransform transform;
    transform.Translate(-placement.x, -placement.y);
    transform.Rotate(-placement.angle * kDegreesToRadians);
    transform.Scale(1.0f / placement.scaleX, 1.0f / placement.scaleY);
    transform.Translate(sprite.GetHotX(), sprite.GetHotY());
    return transform;
}

// A flipped sprite shows its rectangle mirrored: local pixels as stored run the other way.
nreAffineTransform MirrorOf(const SSelectedPixels& pixels)
{
    nreAffineTransform mirror;
    // Maps x to width - x, e.g. with width 32, x 5 becomes 27; the flipped rectangle maps onto
    // itself.
    if (pixels.flipX) {
        mirror.Scale(-1.0f, 1.0f);
        mirror.Translate(pixels.width, 0.0f);
    }
    if (pixels.flipY) {
        mirror.Scale(1.0f, -1.0f);
        mirror.Translate(0.0f, pixels.height);
    }
    return mirror;
}

// The stored pixels of a sprite's current rectangle, locked for reading while the object lives.
class CLockedPixels {
public:
    // Locks only the current frame rectangle, read-only, at its integer position and size.
    CLockedPixels(NRE& nre, nreSprite& sprite) : nre_(nre), texture_(sprite.GetTexture())
    {
        const SSelectedPixels selected = SelectedPixels(nre, sprite);
        width_ = WholePartAsInt(selected.width);
        height_ = WholePartAsInt(selected.height);
        // No texture or an empty frame leaves pixels_ null, which callers check through Pixels().
        if (texture_ != nullptr && width_ > 0 && height_ > 0)
            pixels_ = nre.Texture_Lock(texture_, true, WholePartAsInt(selected.left), WholePartAsInt(selected.top),
                                       width_, height_, &pitch_);
    }
    ~CLockedPixels()
    {
        // Unlocks only what was locked, so a failed or skipped lock is never unlocked.
        if (pixels_ != nullptr)
            nre_.Texture_Unlock(texture_);
    }
    // A copy would unlock the same texture a second time.
    CLockedPixels(const CLockedPixels&) = delete;
    CLockedPixels& operator=(const CLockedPixels&) = delete;

    // Null when the sprite has no texture or no pixels, or the lock failed.
    const uint32_t* Pixels() const { return pixels_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Requires a successful lock and 0 <= x < Width(), 0 <= y < Height(). The row offset is
    // computed in size_t, and pitch counts pixels, not bytes.
    uint32_t AlphaAt(int x, int y) const { return AlphaOf(pixels_[static_cast<size_t>(y) * pitch_ + x]); }

private:
    NRE& nre_;
    nreTexture texture_;
    uint32_t* pixels_ = nullptr;
    int pitch_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace

// Nearest-neighbour stretch: each target pixel takes the red byte of the map pixel at the same
// relative position as its new alpha.
void ApplyAlphaMap(NRE& nre, nreTexture target, nreTexture alphaMap)
{
    // A null handle on either side changes nothing.
    if (!ZAV_CHECK(kGraphicUtilitiesModule, target && alphaMap))
        return;
    const int targetWidth = nre.Texture_GetWidth(target, false);
    const int targetHeight = nre.Texture_GetHeight(target, false);
    const int mapWidth = nre.Texture_GetWidth(alphaMap, false);
    const int mapHeight = nre.Texture_GetHeight(alphaMap, false);
    if (targetWidth <= 0 || targetHeight <= 0 || mapWidth <= 0 || mapHeight <= 0)
        return;
    // Target is locked writable and the map read-only, both over the whole texture; both guards
    // unlock on every return path.
    const CTextureLockGuard targetLock(nre, target, false);
    const CTextureLockGuard mapLock(nre, alphaMap, true);
    uint32_t* out = targetLock.GetPixels();
    const uint32_t* in = mapLock.GetPixels();
    const int targetPitch = targetLock.GetPitch();
    const int mapPitch = mapLock.GetPitch();
    // If either lock failed the target is left as it was.
    if (out != nullptr && in != nullptr) {
        // For example, a 4-wide target over a 2-wide map gives u = 0, 0.25, 0.5, 0.75 and mapCol =
        // 0, 0, 1, 1.
        const float du = 1.0f / static_cast<float>(targetWidth);
        const float dv = 1.0f / static_cast<float>(targetHeight);
        float v = 0.0f;
        for (int row = 0; row < targetHeight; ++row, v += dv) {
            // The sums run in single precision and can reach 1: the index stays in the map.
            const int mapRow = std::min(static_cast<int>(static_cast<float>(mapHeight) * v), mapHeight - 1);
            float u = 0.0f;
            for (int col = 0; col < targetWidth; ++col, u += du) {
                const int mapCol = std::min(static_cast<int>(static_cast<float>(mapWidth) * u), mapWidth - 1);
                const uint32_t red = RedOf(in[static_cast<size_t>(mapRow) * mapPitch + mapCol]);
                uint32_t& pixel = out[static_cast<size_t>(row) * targetPitch + col];
                // Keeps the three colour bytes and replaces only the alpha byte with the map's
                // red.
                pixel = (pixel & 0x00FFFFFFu) | (red << 24);
            }
        }
    }
}

namespace {

// The public functions below reach the platform once and do their work through these.

bool TexturePixelOpaque(NRE& nre, nreTexture texture, float x, float y)
{
    if (texture == nullptr)
        return false;
    const int imageWidth = nre.Texture_GetWidth(texture, true);
    const int imageHeight = nre.Texture_GetHeight(texture, true);
    if (imageWidth <= 0 || imageHeight <= 0)
        return false;
    // Locks a single texel, so the cost does not grow with the texture. For example, x 130 on a
    // 128-wide image wraps to column 2.
    const CTextureLockGuard lock(nre, texture, true, WrapIndex(x, imageWidth), WrapIndex(y, imageHeight), 1, 1);
    // A lock that fails counts as transparent.
    return lock.IsLocked() && AlphaOf(*lock.GetPixels()) != 0;
}

nreVector ScreenToLocal(NRE& nre, const SSpritePlacement& placement, nreSprite& sprite, float x, float y)
{
    // (-1, -1) lies left of and above every pixel, so hit tests reject it.
    if (ScaleIsZero(placement))
        return nreVector(-1.0f, -1.0f);
    // A delay-loaded picture gets its size, and so its hot spot, with its texture.
    sprite.EnsureTextureLoaded();
    nreAffineTransform transform = ScreenToSprite(sprite, placement);
    // The mirror is applied last, so the result is in stored pixels rather than pixels as drawn.
    transform.Multiply(MirrorOf(SelectedPixels(nre, sprite)));
    nreVector local;
    transform.TransformPoint(local, nreVector(x, y));
    return local;
}

nreAffineTransform SpriteToSpriteTransform(NRE& nre, nreSprite& spriteP, const SSpritePlacement& p,
                                           nreSprite& spriteQ, const SSpritePlacement& q)
{
    nreAffineTransform transform;
    // Zero scales give the identity, which callers do not use since they check the scales first.
    if (ScaleIsZero(p) || ScaleIsZero(q))
        return transform;
    // Loading first gives each sprite its real size and hot spot before the transforms read them.
    spriteP.EnsureTextureLoaded();
    spriteQ.EnsureTextureLoaded();
    // Stored pixels of P as drawn, to the screen, to Q as drawn, to Q's stored pixels.
    transform = MirrorOf(SelectedPixels(nre, spriteP));
    transform.Multiply(SpriteToScreen(spriteP, p));
    transform.Multiply(ScreenToSprite(spriteQ, q));
    transform.Multiply(MirrorOf(SelectedPixels(nre, spriteQ)));
    return transform;
}

} // namespace

void ApplyAlphaMap(nreSprite& target, nreSprite& alphaMap)
{
    // Both textures are taken from the sprites and handed to the NRE overload inside one platform
    // call.
    WithPlatform([&](NRE& nre) { ApplyAlphaMap(nre, target.GetTexture(), alphaMap.GetTexture()); });
}

bool IsTexturePixelOpaque(nreSprite& sprite, float x, float y)
{
    const nreTexture texture = sprite.GetTexture();
    // The texture is fetched outside the lambda; false is the fallback value handed to
    // WithPlatform.
    return WithPlatform(false, [&](NRE& nre) { return TexturePixelOpaque(nre, texture, x, y); });
}

nreVector ScreenToSpriteLocal(const SSpritePlacement& placement, nreSprite& sprite, float x, float y)
{
    return WithPlatform(nreVector(-1.0f, -1.0f),
                        [&](NRE& nre) { return ScreenToLocal(nre, placement, sprite, x, y); });
}

// Runs without the platform. The flips are ignored because mirroring maps the sprite rectangle
// onto itself, so the corners' bounding box is the same.
nreRect GetSpriteScreenBounds(nreSprite& sprite, const SSpritePlacement& placement)
{
    if (ScaleIsZero(placement))
        return {};
    sprite.EnsureTextureLoaded();
    const float width = sprite.GetWidth();
    const float height = sprite.GetHeight();
    if (width <= 0.0f || height <= 0.0f)
        return {};
    const nreAffineTransform transform = SpriteToScreen(sprite, placement);
    nreRect bounds;
    // All four corners are needed: once rotated, any of them can be the extreme on an axis.
    for (const nreVector& corner :
         {nreVector(0.0f, 0.0f), nreVector(width, 0.0f), nreVector(0.0f, height), nreVector(width, height)}) {
        nreVector mapped;
        transform.TransformPoint(mapped, corner);
        bounds.Encapsulate(mapped.x, mapped.y);
    }
    return bounds;
}

bool HitTestObjectPixel(nreSprite& sprite, const SSpritePlacement& placement, float x, float y)
{
    if (ScaleIsZero(placement))
        return false;
    return WithPlatform(false, [&](NRE& nre) {
        const nreVector local = ScreenToLocal(nre, placement, sprite, x, y);
        // Also catches the (-1, -1) of ScreenToLocal.
        if (local.x < 0.0f || local.y < 0.0f)
            return false;
        const SSelectedPixels pixels = SelectedPixels(nre, sprite);
        const nreTexture texture = sprite.GetTexture();
        if (texture == nullptr || pixels.width <= 0.0f || pixels.height <= 0.0f)
            return false;
        const float imageWidth = static_cast<float>(nre.Texture_GetWidth(texture, true));
        const float imageHeight = static_cast<float>(nre.Texture_GetHeight(texture, true));
        // Rejects a frame that starts outside the image and a local point past the frame's width
        // or height.
        if (pixels.left < 0.0f || pixels.left >= imageWidth || pixels.top < 0.0f || pixels.top >= imageHeight ||
            local.x >= pixels.width || local.y >= pixels.height)
            return false;
        // Frame origin plus local offset is the texel, e.g. left 64 and local x 3.7 asks for x
        // 67.7, whose whole part picks the column.
        return TexturePixelOpaque(nre, sprite.GetTexture(), pixels.left + local.x, pixels.top + local.y);
    });
}

nreAffineTransform GetSpriteToSpriteTransform(nreSprite& spriteP, const SSpritePlacement& p, nreSprite& spriteQ,
                                              const SSpritePlacement& q)
{
    return WithPlatform(nreAffineTransform(),
                        [&](NRE& nre) { return SpriteToSpriteTransform(nre, spriteP, p, spriteQ, q); });
}

bool SpriteBoundsOverlap(nreSprite& spriteP, const SSpritePlacement& p, nreSprite& spriteQ,
                         const SSpritePlacement& q)
{
    // Zero scales mean nothing is shown, so nothing overlaps.
    if (ScaleIsZero(p) || ScaleIsZero(q))
        return false;
    const nreAffineTransform transform = GetSpriteToSpriteTransform(spriteP, p, spriteQ, q);
    const float widthP = spriteP.GetWidth();
    const float heightP = spriteP.GetHeight();
    const float widthQ = spriteQ.GetWidth();
    const float heightQ = spriteQ.GetHeight();
    // Pixel indices of P's frame corners, e.g. 10 x 10 gives (0,0), (0,9), (9,0), (9,9), mapped
    // into Q's stored pixels.
    const nreVector corners[] = {{0.0f, 0.0f},
                                 {0.0f, heightP - 1.0f},
                                 {widthP - 1.0f, 0.0f},
                                 {widthP - 1.0f, heightP - 1.0f}};
    bool allLeft = true;
    bool allRight = true;
    bool allAbove = true;
    bool allBelow = true;
    for (const nreVector& corner : corners) {
        nreVector mapped;
        transform.TransformPoint(mapped, corner);
        allLeft = allLeft && mapped.x < 0.0f;
        allRight = allRight && mapped.x >= widthQ;
        allAbove = allAbove && mapped.y < 0.0f;
        allBelow = allBelow && mapped.y >= heightQ;
    }
    // Only one direction is separated here; a true result means the pixel test is worth running,
    // not that pixels touch.
    return !(allLeft || allRight || allAbove || allBelow);
}

bool SpritePixelsOverlap(nreSprite& spriteP, const SSpritePlacement& p, nreSprite& spriteQ,
                         const SSpritePlacement& q, int threshold)
{
    if (ScaleIsZero(p) || ScaleIsZero(q))
        return false;
    return WithPlatform(false, [&](NRE& nre) {
        // Built before locking: its EnsureTextureLoaded calls give both sprites their textures,
        // which CLockedPixels then locks.
        const nreAffineTransform transform = SpriteToSpriteTransform(nre, spriteP, p, spriteQ, q);
        const CLockedPixels lockedP(nre, spriteP);
        const uint32_t* pixels1 = lockedP.Pixels();
        if (!ZAV_CHECK(kGraphicUtilitiesModule, pixels1))
            return false;
        const CLockedPixels lockedQ(nre, spriteQ);
        const uint32_t* pixels2 = lockedQ.Pixels();
        if (!ZAV_CHECK(kGraphicUtilitiesModule, pixels2))
            return false;
        // With threshold 128, only alpha 129 to 255 counts on either sprite.
        const uint32_t above = static_cast<uint32_t>(threshold);
        for (int y = 0; y < lockedP.Height(); ++y)
            for (int x = 0; x < lockedP.Width(); ++x) {
                if (lockedP.AlphaAt(x, y) <= above)
                    continue;
                nreVector mapped;
                // Maps each pixel's integer corner coordinate, not its centre.
                transform.TransformPoint(mapped, nreVector(static_cast<float>(x), static_cast<float>(y)));
                // Written so that a NaN point (a placement a script made NaN) lands nowhere.
                if (!(mapped.x >= 0.0f && mapped.y >= 0.0f && mapped.x < static_cast<float>(lockedQ.Width()) &&
                      mapped.y < static_cast<float>(lockedQ.Height())))
                    continue;
                // The point is already known to be non-negative, so truncation picks the
                // containing pixel.
                if (lockedQ.AlphaAt(static_cast<int>(mapped.x), static_cast<int>(mapped.y)) > above)
                    return true;
            }
        return false;
    });
}

bool IsIntersect(nreSprite& spriteA, const SSpritePlacement& a, nreSprite& spriteB, const SSpritePlacement& b,
                 int threshold)
{
    // Short-circuits, so the pixel walk only runs when neither rectangle lies wholly to one side
    // of the other.
    if (!SpriteBoundsOverlap(spriteA, a, spriteB, b) || !SpriteBoundsOverlap(spriteB, b, spriteA, a))
        return false;
    // The smaller sprite's pixels are walked (B's when the areas are equal).
    if (spriteA.GetWidth() * spriteA.GetHeight() < spriteB.GetWidth() * spriteB.GetHeight())
        return SpritePixelsOverlap(spriteA, a, spriteB, b, threshold);
    return SpritePixelsOverlap(spriteB, b, spriteA, a, threshold);
}

} // namespace ZAV
