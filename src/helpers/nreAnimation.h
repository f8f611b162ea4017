#pragma once

#include "helpers/nreSprite.h"

namespace ZAV {

// A sprite that shows one frame at a time out of equally sized frames laid out in its texture,
// stepping through them at a fixed rate in one of eight play modes. The texture rectangle is the
// first frame: where the strip begins and every frame's size. The frames run to the right from
// there; at the right edge of the image they continue on the next row from x = 0.
class nreAnimation : public nreSprite {
public:
    // Mode bits; 0 is forward, once, straight.
    static constexpr int ModeReverse = 1;
    static constexpr int ModePingPong = 2;
    static constexpr int ModeLoop = 4;
    static constexpr int DefaultMode = ModeLoop;

    // A frame count below 1 is reported and taken as 1.
    nreAnimation(nreTexture texture, int frames, float fps, float x, float y, float width, float height);
    nreAnimation(const nreAnimation& other) = default;
    nreAnimation& operator=(const nreAnimation&) = delete;

    // From the first frame of the mode's direction; the first Update after it does not advance.
    void Play();
    void Stop() { playing_ = false; }
    void Resume() { playing_ = true; }
    bool IsPlaying() const { return playing_; }

    // Restarts from the first frame of the new direction; playing and time stay.
    void SetMode(int mode);
    int GetMode() const { return mode_; }
    // Frames per second; 0, a negative or a non-finite speed holds the current frame.
    void SetSpeed(float fps);
    float GetSpeed() const;
    // The count only (at least 1); the current frame is not recomputed.
    void SetFrames(int frames);
    int GetFrames() const { return frames_; }
    int GetFrame() const { return frame_; }
    // Any number: taken modulo the frame count, so -1 is the last frame.
    void SetFrame(int frame);
    void Rewind(bool toEnd);
    void Update(float dt);

    // The sprite's, then the image width of the new texture (0 for none).
    void SetTexture(nreTexture texture);
    // The sprite's, then the current frame selected again from the new first frame.
    void SetTextureRect(float x, float y, float width, float height);
    // The pixel rectangle shown now (unflipped).
    void GetFrameRect(float& x, float& y, float& width, float& height);

protected:
    // The texture's original image width, at which the frame layout wraps.
    void SetImageWidth(int width) { imageWidth_ = width; }
    int GetImageWidth() const { return imageWidth_; }

private:
    enum class EEndRule { Wrap, Stop, Reverse };
    struct SEndRules {
        EEndRule pastLast;
        EEndRule beforeFirst;
    };
    static SEndRules RulesOf(int mode);
    void Apply(EEndRule rule);
    bool Advances() const;
    // The step and the frame the mode starts from: the last frame backwards in reverse, the
    // first forwards otherwise.
    void StartInModeDirection();

    static constexpr float JustStarted = -1.0f;

    int imageWidth_ = 1;
    float secondsPerFrame_ = 0.0f;
    // Seconds gathered towards the next step; JustStarted drops the dt of the next Update.
    float time_ = JustStarted;
    int step_ = 1;
    int frames_ = 1;
    int frame_ = 0;
    int mode_ = DefaultMode;
    bool playing_ = false;
};

} // namespace ZAV
