/*
 * Implements one cursor: it owns its two animations, Restart and Update run the start-then-main
 * sequence, and Render draws in custom mode with each animation's own placement. Update advances
 * the start animation while it plays. In the call where it is found stopped, Update starts the
 * main animation and returns, so the main animation first advances in the next frame. Render draws
 * the start animation while it plays, else the main one. The other known modes draw nothing, and
 * mode numbers outside their range are reported.
 */
#include "Engine/Cursor/Cursor.h"

#include "Engine/Animation/Animation.h"
#include "Helpers/Log.h"

#include <string>

namespace ZAV {

namespace {

constexpr const char* kCursorModule = ZAV_LOG_MODULE("Engine/Cursor/Cursor");

// Draws with the placement's colour on all four corners, then gives the sprite back the colour
// its first corner had.
void RenderPlaced(CAnimation& animation, const CCursor::SPlacement& placement, float x, float y)
{
    const uint32_t previous = animation.GetColor(0);
    // The call is qualified with the nreSprite base, so the base class's SetColor runs rather than
    // any version in CAnimation.
    animation.nreSprite::SetColor(placement.color);
    animation.RenderEx(x + placement.deltaX, y + placement.deltaY, placement.angle, placement.scaleX,
                       placement.scaleY);
    animation.nreSprite::SetColor(previous);
}

} // namespace

CCursor::CCursor(std::string name) : name_(std::move(name))
{
}

CCursor::~CCursor() = default;

void CCursor::SetCustomCursorAnim(CAnimation* animation)
{
    // The pointers are compared first because setting the same pointer again would otherwise make
    // reset delete the animation it is handed.
    if (animation != customCursorAnim_.get())
        customCursorAnim_.reset(animation);
}

void CCursor::SetStartCursorAnim(CAnimation* animation)
{
    if (animation != startCursorAnim_.get())
        startCursorAnim_.reset(animation);
}

void CCursor::Restart()
{
    if (startCursorAnim_) {
        // The main animation is stopped so that Update finds it not playing once the start
        // animation ends, and starts it fresh then.
        if (customCursorAnim_)
            customCursorAnim_->Stop();
        startCursorAnim_->Play();
    } else if (customCursorAnim_) {
        customCursorAnim_->Play();
    }
}

void CCursor::Update(float dt)
{
    if (startCursorAnim_) {
        if (startCursorAnim_->IsPlaying())
            startCursorAnim_->Update(dt);
        // The start animation is checked again after its update, so an animation that ends in this
        // frame hands over to the main one at once.
        if (!startCursorAnim_->IsPlaying() && customCursorAnim_ && !customCursorAnim_->IsPlaying()) {
            customCursorAnim_->Play();
            return;
        }
    }
    if (customCursorAnim_ && customCursorAnim_->IsPlaying())
        customCursorAnim_->Update(dt);
}

void CCursor::Render(int mode, float x, float y)
{
    if (mode != kCursorModeCustom) {
        // Hidden, system and system-arrow modes return quietly because the platform shows or hides
        // the system pointer for them. Only numbers outside 0..3 are reported.
        if (mode < kCursorModeHidden || mode > kCursorModeSystemArrow)
            ReportRepeatedError(kCursorModule, std::to_string(mode) + " - unsupported cursor mode.");
        return;
    }
    if (startCursorAnim_ && startCursorAnim_->IsPlaying()) {
        RenderPlaced(*startCursorAnim_, start_, x, y);
        return;
    }
    // Drawn every frame: custom mode without a picture (a new player's default) would otherwise
    // write a line per frame.
    if (!ZAV_CHECK_EVERY_FRAME(kCursorModule, customCursorAnim_))
        return;
    RenderPlaced(*customCursorAnim_, main_, x, y);
}

} // namespace ZAV
