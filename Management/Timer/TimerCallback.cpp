#include "Management/Timer/TimerCallback.h"

#include "Helpers/Log.h"

namespace ZAV {

namespace {
constexpr const char* kTimerCallbackModule = ZAV_LOG_MODULE("Management/Timer/TimerCallback");
}

ITimerCallback::ITimerCallback(float firstDelay, std::optional<float> repeatInterval)
    : repeatInterval_(repeatInterval), remaining_(firstDelay)
{
}

void ITimerCallback::Update(float dt)
{
    ZAV_CHECK(kTimerCallbackModule, !IsDead());
    // The run happens in the first update that finds the time already used up, not in the one
    // that uses it up; a NaN remaining time never compares as used up and so never runs.
    if (remaining_ <= 0.0f) {
        Invoke();
        if (repeatInterval_)
            remaining_ = *repeatInterval_;
        else
            dead_ = true;
        return;
    }
    remaining_ -= dt;
}

CTimerCallbackVoid::CTimerCallbackVoid(std::function<void()> function, float firstDelay,
                                       std::optional<float> repeatInterval)
    : ITimerCallback(firstDelay, repeatInterval), function_(std::move(function))
{
}

void CTimerCallbackVoid::Invoke()
{
    function_();
}

} // namespace ZAV
