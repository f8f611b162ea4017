#pragma once

namespace clipplayer {

// A clip's clock: the time in seconds that decides which frame is shown. It advances only when
// the clip is updated, by the update's step times the speed, and not while paused. The time is
// kept in double precision: in single precision, frame n's time n / fps already falls short of
// frame n after about a minute of video, and the picture stalls.
class Timer {
public:
    double getTime() const { return time_; }
    void setTime(double seconds) { time_ = seconds; }
    void update(float dt)
    {
        if (!paused_)
            time_ += static_cast<double>(dt) * speed_;
    }
    void play() { paused_ = false; }
    void pause() { paused_ = true; }
    bool isPaused() const { return paused_; }
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

private:
    double time_ = 0.0;
    float speed_ = 1.0f;
    bool paused_ = false;
};

} // namespace clipplayer
