#pragma once

#include <functional>
#include <optional>

namespace ZAV {

// One timed callback of a CTimer list: waits for its first delay, runs, then either repeats at
// its interval or dies and is removed by its list.
class ITimerCallback {
public:
    ITimerCallback(float firstDelay, std::optional<float> repeatInterval);
    virtual ~ITimerCallback() = default;
    ITimerCallback(const ITimerCallback&) = delete;
    ITimerCallback& operator=(const ITimerCallback&) = delete;

    virtual void Invoke() = 0;

    bool IsDead() const { return dead_; }
    void Kill() { dead_ = true; }
    void Update(float dt);

private:
    std::optional<float> repeatInterval_;
    float remaining_;
    bool dead_ = false;
};

class CTimerCallbackVoid : public ITimerCallback {
public:
    CTimerCallbackVoid(std::function<void()> function, float firstDelay, std::optional<float> repeatInterval);

    // An empty function throws std::bad_function_call.
    void Invoke() override;

private:
    std::function<void()> function_;
};

} // namespace ZAV
