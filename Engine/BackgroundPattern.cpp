/*
 * Builds the background's screen-covering quad from a pattern animation and shares a life token
 * with that animation. Destruction and the getters both check the token's alive flag before
 * touching the pattern.
 */
#include "Engine/BackgroundPattern.h"

#include "Engine/Animation/Animation.h"

namespace ZAV {

CBackgroundPattern::CBackgroundPattern(CAnimation* pattern, float screenWidth, float screenHeight, bool tile)
    : pattern_(pattern), token_(pattern->LifeToken())
{
    // Holding the token keeps it readable after the animation is freed; the Drop in the destructor
    // releases this hold.
    token_->Hold();
    pattern_->EnsureTextureLoaded();
    pattern_->GetLocalQuad(quad_);
    float u = 1.0f;
    float v = 1.0f;
    if (tile) {
        // Tiling repeats the texture: a 1280-wide screen over a 256-wide pattern gives u = 5, so
        // the pattern repeats five times across.
        u = screenWidth / pattern_->GetWidth();
        v = screenHeight / pattern_->GetHeight();
    }
    const float corners[4][4] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {screenWidth, 0.0f, u, 0.0f},
        {screenWidth, screenHeight, u, v},
        {0.0f, screenHeight, 0.0f, v},
    };
    for (int index = 0; index < 4; ++index) {
        nreVertex& vertex = quad_.v[index];
        vertex.x = corners[index][0];
        vertex.y = corners[index][1];
        vertex.tx = corners[index][2];
        vertex.ty = corners[index][3];
    }
}

CBackgroundPattern::~CBackgroundPattern()
{
    // Only a pattern that is still alive is deleted, which skips one a script has already freed.
    if (token_->alive.load(std::memory_order_acquire))
        delete pattern_;
    token_->Drop();
}

CAnimation* CBackgroundPattern::GetPattern() const
{
    return token_->alive.load(std::memory_order_acquire) ? pattern_ : nullptr;
}

const nreQuad* CBackgroundPattern::GetQuad() const
{
    return GetPattern() != nullptr ? &quad_ : nullptr;
}

bool CBackgroundPattern::HasSize(CAnimation& pattern)
{
    pattern.EnsureTextureLoaded();
    return pattern.GetWidth() > 0.0f && pattern.GetHeight() > 0.0f;
}

} // namespace ZAV
