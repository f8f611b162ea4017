#pragma once

namespace clipplayer {

// A clip's clock: the time in seconds that decides which frame is shown. It advances only when
// the clip is updated, by the update's step times the speed, and not while paused.
class Timer {
public:
    float getTime() const { return time_; }
    void setTime(float seconds) { time_ = seconds; }
    void update(float dt)
    {
        if (!paused_)
            time_ += dt * speed_;
    }
    void play() { paused_ = false; }
    void pause() { paused_ = true; }
    bool isPaused() const { return paused_; }
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

private:
    float time_ = 0.0f;
    float speed_ = 1.0f;
    bool paused_ = false;
};

} // namespace clipplayer
