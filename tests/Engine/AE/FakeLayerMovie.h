#pragma once

#include "Engine/AE/AELayerMovie.h"

#include <functional>
#include <string>
#include <vector>

namespace ZAV::Test {

// A movie as a layer sees it, recording what the layer asks of it. It plays nothing: the clip's
// figures are the test's, and `onAdvance` stands for whatever the movie's own update would run
// (its end actions, above all).
class CFakeLayerMovie : public IAELayerMovie {
public:
    ~CFakeLayerMovie() override
    {
        if (deleted)
            *deleted = true;
    }

    void SetOwnedByLayer() override { ownedByLayer = true; }
    bool IsPlaying() const override { return playing; }
    void PlayMovie() override
    {
        playing = true;
        waitedOnPlay.push_back(waitForFrames);
    }
    void PauseMovie() override { playing = false; }
    void StopMovie() override { playing = false; }
    void SeekToFrame(int frame) override { seeks.push_back(frame); }
    bool IsWaitingForFrames() const override { return waitForFrames; }
    void SetWaitForFrames(bool wait) override { waitForFrames = wait; }
    void SetClipSpeed(float speed) override { clipSpeed = speed; }
    float GetClipTime() override { return clipTime; }
    float GetFPS() override { return fps; }
    int GetNumFrames() override { return frames; }
    float GetDuration() override { return static_cast<float>(frames) / fps; }
    void Advance(float dt, InputContext&) override
    {
        advances.push_back(dt);
        if (onAdvance)
            onAdvance();
    }
    bool GetFrameQuad(nreQuad&) override { return false; }
    void SetHotSpot(float, float) override {}
    void SetBlendMode(int) override {}
    void SetShader(const std::string&) override {}
    void ResetPendingState() override { ++pendingResets; }

    bool ownedByLayer = false;
    bool playing = false;
    bool waitForFrames = true;
    float clipSpeed = 1.0f;
    float clipTime = 0.0f;
    float fps = 25.0f;
    int frames = 50;
    int pendingResets = 0;
    bool* deleted = nullptr;
    std::vector<int> seeks;
    std::vector<bool> waitedOnPlay;
    std::vector<float> advances;
    std::function<void()> onAdvance;
};

} // namespace ZAV::Test
