/*
 * Stores the colour and blend mode and pushes each change through ForEachSprite to the sprites a
 * font already holds; ApplyColorAndBlend covers sprites made later.
 */
#include "helpers/nreBitmapFont.h"

#include "helpers/nreSprite.h"

namespace ZAV {

void nreBitmapFont::SetColor(uint32_t color)
{
    color_ = color;
    ForEachSprite([color](nreSprite& sprite) { sprite.SetColor(color); });
}

void nreBitmapFont::SetBlendMode(int blend)
{
    blend_ = blend;
    ForEachSprite([blend](nreSprite& sprite) { sprite.SetBlendMode(blend); });
}

void nreBitmapFont::ApplyColorAndBlend(nreSprite& sprite) const
{
    sprite.SetColor(color_);
    sprite.SetBlendMode(blend_);
}

} // namespace ZAV
