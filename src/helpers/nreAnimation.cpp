#include "helpers/nreAnimation.h"

#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"
#include "core/NRE.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ZAV {

namespace {

constexpr const char* kNreAnimationModule = ZAV_LOG_MODULE("src/helpers/nreAnimation");
constexpr int kModeCount = 8;
// A frame rate far above the frame loop's meets more steps than any animation can show in one
// update; past this many the rest of the gathered time is dropped, so the loop always ends.
constexpr int kMaxStepsPerUpdate = 10000;

// How many whole frames fit side by side in a span of pixels. A frame counts as fitting when its
// right edge passes the span by no more than the rounding of the float products, so 7 frames of
// 1024 / 7 pixels fill a 1024-pixel row. Frames narrower than a pixel (or NaN) count as 1 pixel.
int64_t FramesFitting(float span, float frameWidth)
{
    constexpr double kRoundingSlack = 1.0 / 64.0;
    const double width = frameWidth >= 1.0f ? static_cast<double>(frameWidth) : 1.0;
    const double fitting = std::floor((static_cast<double>(span) + kRoundingSlack) / width);
    // Absurd rectangles of content give absurd counts through the clamped conversion, not undefined ones.
    return std::max(ZAV::WholePartAsInt(fitting), 0);
}

} // namespace

nreAnimation::nreAnimation(nreTexture texture, int frames, float fps, float x, float y, float width, float height)
    : nreSprite(texture, x, y, width, height)
{
    if (texture != nullptr && Platform() != nullptr)
        imageWidth_ = Platform()->Texture_GetWidth(texture, true);
    if (ZAV_CHECK(kNreAnimationModule, frames >= 1))
        frames_ = frames;
    secondsPerFrame_ = 1.0f / fps;
    SetFrame(0);
}

void nreAnimation::Play()
{
    playing_ = true;
    time_ = JustStarted;
    StartInModeDirection();
}

void nreAnimation::SetMode(int mode)
{
    mode_ = mode;
    StartInModeDirection();
}

void nreAnimation::StartInModeDirection()
{
    const bool reverse = (mode_ & ModeReverse) != 0;
    step_ = reverse ? -1 : 1;
    SetFrame(reverse ? frames_ - 1 : 0);
}

void nreAnimation::SetSpeed(float fps)
{
    secondsPerFrame_ = 1.0f / fps;
}

float nreAnimation::GetSpeed() const
{
    return 1.0f / secondsPerFrame_;
}

void nreAnimation::SetFrames(int frames)
{
    if (!ZAV_CHECK(kNreAnimationModule, frames >= 1))
        return;
    frames_ = frames;
}

void nreAnimation::SetFrame(int frame)
{
    float rectX;
    float rectY;
    float width;
    float height;
    StoredTextureRect(rectX, rectY, width, height);

    int selected = frame % frames_;
    if (selected < 0)
        selected += frames_;
    frame_ = selected;

    // Frames are placed by whole columns: the first row holds the frames that fit right of the
    // rectangle, every further row starts at x 0 and holds as many as fit the image width.
    const int64_t firstRow = FramesFitting(static_cast<float>(imageWidth_) - rectX, width);
    float x = static_cast<float>(selected) * width + rectX;
    float y = rectY;
    if (selected >= firstRow) {
        const int64_t perRow = std::max<int64_t>(FramesFitting(static_cast<float>(imageWidth_), width), 1);
        const int64_t k = selected - firstRow;
        x = static_cast<float>(k % perRow) * width;
        y = static_cast<float>(k / perRow + 1) * height + rectY;
    }
    SelectPixels(x, y, width, height);
}

void nreAnimation::Rewind(bool toEnd)
{
    SetFrame(toEnd ? frames_ - 1 : 0);
}

nreAnimation::SEndRules nreAnimation::RulesOf(int mode)
{
    // Indexed by the mode bits: what happens when the next step would pass the last frame, and
    // when it would go before the first.
    static constexpr SEndRules kRules[kModeCount] = {
        {EEndRule::Stop, EEndRule::Wrap},       // forward, once
        {EEndRule::Wrap, EEndRule::Stop},       // reverse, once
        {EEndRule::Reverse, EEndRule::Stop},    // forward ping-pong, once
        {EEndRule::Stop, EEndRule::Reverse},    // reverse ping-pong, once
        {EEndRule::Wrap, EEndRule::Wrap},       // forward loop
        {EEndRule::Wrap, EEndRule::Wrap},       // reverse loop
        {EEndRule::Reverse, EEndRule::Reverse}, // forward ping-pong loop
        {EEndRule::Reverse, EEndRule::Reverse}, // reverse ping-pong loop
    };
    if (mode < 0 || mode >= kModeCount)
        return {EEndRule::Wrap, EEndRule::Wrap};
    return kRules[mode];
}

void nreAnimation::Apply(EEndRule rule)
{
    switch (rule) {
    case EEndRule::Wrap: break;
    case EEndRule::Stop: playing_ = false; break;
    case EEndRule::Reverse: step_ = -step_; break;
    }
}

bool nreAnimation::Advances() const
{
    return std::isfinite(secondsPerFrame_) && secondsPerFrame_ > 0.0f;
}

void nreAnimation::Update(float dt)
{
    // A held animation gathers no time, so it does not jump ahead when its speed returns.
    if (!playing_ || !Advances())
        return;
    // A freshly played animation shows its first frame for a whole frame time, however long
    // the step that follows Play was.
    if (time_ == JustStarted)
        time_ = 0.0f;
    else if (std::isfinite(dt))
        time_ += dt;

    const SEndRules rules = RulesOf(mode_);
    int steps = 0;
    // Runs on after a stop within it, only using up the gathered time.
    while (time_ >= secondsPerFrame_) {
        if (++steps > kMaxStepsPerUpdate) {
            time_ = std::fmod(time_, secondsPerFrame_);
            break;
        }
        time_ -= secondsPerFrame_;
        if (frame_ + step_ == frames_)
            Apply(rules.pastLast);
        else if (frame_ + step_ < 0)
            Apply(rules.beforeFirst);
        if (playing_)
            SetFrame(frame_ + step_);
    }
}

void nreAnimation::SetTexture(nreTexture texture)
{
    nreSprite::SetTexture(texture);
    imageWidth_ = (texture != nullptr && Platform() != nullptr) ? Platform()->Texture_GetWidth(texture, true) : 0;
}

void nreAnimation::SetTextureRect(float x, float y, float width, float height)
{
    nreSprite::SetTextureRect(x, y, width, height);
    SetFrame(frame_);
}

void nreAnimation::GetFrameRect(float& x, float& y, float& width, float& height)
{
    EnsureTextureLoaded();
    float rectX;
    float rectY;
    StoredTextureRect(rectX, rectY, width, height);
    x = GetQuad().v[0].tx * TextureWidth();
    y = GetQuad().v[0].ty * TextureHeight();
}

} // namespace ZAV
