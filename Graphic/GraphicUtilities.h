#pragma once

#include "core/nreHandles.h"
#include "core/nreMath.h"
#include "helpers/nreAffineTransform.h"

class NRE;

namespace ZAV {

class nreSprite;

// Where an object shows a sprite on the virtual screen: the sprite's hot spot sits at (x, y),
// the image is scaled by scaleX and scaleY and then turned by angle (degrees). Objects give
// their screen position, angle and scales.
struct SSpritePlacement {
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

// Pixel work on textures and sprites. Sprite-local pixel coordinates run from (0, 0), the
// top-left pixel of the sprite's texture rectangle as the image is stored, to its width and
// height; a flipped sprite mirrors them against what is drawn.

// The target's alpha channel becomes the red channel of the alpha map, stretched over the
// target when the sizes differ. Colour bytes stay.
void ApplyAlphaMap(NRE& nre, nreTexture target, nreTexture alphaMap);
// The same with both sprites' textures, made available first.
void ApplyAlphaMap(nreSprite& target, nreSprite& alphaMap);

// Whether the texture pixel under the position (texture pixels, wrapped into the image) has an
// alpha other than 0.
bool IsTexturePixelOpaque(nreSprite& sprite, float x, float y);

// The screen point in the sprite's local pixels; (-1, -1) when a scale is 0.
nreVector ScreenToSpriteLocal(const SSpritePlacement& placement, nreSprite& sprite, float x, float y);

// The smallest upright screen rectangle holding the sprite as placed, turned and scaled; clean
// for a zero scale or a sprite of no width or height.
nreRect GetSpriteScreenBounds(nreSprite& sprite, const SSpritePlacement& placement);

// Whether the screen point lies on a non-transparent pixel of the sprite as placed. A zero
// scale, or a sprite of no width or height, is never hit.
bool HitTestObjectPixel(nreSprite& sprite, const SSpritePlacement& placement, float x, float y);

// Maps P's sprite-local pixels onto Q's: P's sprite to the screen, then the screen to Q's sprite.
nreAffineTransform GetSpriteToSpriteTransform(nreSprite& spriteP, const SSpritePlacement& p, nreSprite& spriteQ,
                                              const SSpritePlacement& q);

// The broad test of IsIntersect: false when P's rectangle, mapped onto Q's sprite, lies wholly on
// one side of Q's rectangle.
bool SpriteBoundsOverlap(nreSprite& spriteP, const SSpritePlacement& p, nreSprite& spriteQ,
                         const SSpritePlacement& q);

// Whether some pixel of P with an alpha above the threshold lands on a pixel of Q with an alpha
// above it. Alpha and threshold compare as unsigned numbers, so a negative threshold matches no
// pixel at all.
bool SpritePixelsOverlap(nreSprite& spriteP, const SSpritePlacement& p, nreSprite& spriteQ,
                         const SSpritePlacement& q, int threshold);

// Whether the pixels above the threshold of the two sprites as placed overlap: the bounds in both
// directions first, then the pixels of the smaller sprite against the larger one.
bool IsIntersect(nreSprite& spriteA, const SSpritePlacement& a, nreSprite& spriteB, const SSpritePlacement& b,
                 int threshold);

} // namespace ZAV
