#pragma once

#include "Management/Timer/TimerCallback.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ZAV {

// A list of timed callbacks advanced with the frame time. Callbacks added at any time wait in
// a pending list until the next update moves them to the end of the list.
class CTimer {
public:
    CTimer();
    // Safe from inside one of its own callbacks: the running update stops, and the callbacks
    // are freed once it has unwound.
    ~CTimer();
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    // The list keeps ownership; the returned callback stays valid until the list destroys it.
    ITimerCallback* AddCallback(std::function<void()> function, float firstDelay,
                                std::optional<float> repeatInterval = std::nullopt);

    // Does nothing while paused; an update started from inside one of its own callbacks does
    // nothing either.
    void Update(float dt);

    // Safe from inside a callback: the walk stops, and callbacks of the running update are
    // destroyed only once it has finished.
    void Clear();

    bool paused_ = false;

private:
    using CallbackList = std::vector<std::unique_ptr<ITimerCallback>>;

    // The running update: callbacks that left the list while one of them may still be running.
    struct SWalk {
        CallbackList released;
        bool timerDestroyed = false;
    };

    CallbackList callbacks_;
    CallbackList pendingCallbacks_;
    SWalk* walk_ = nullptr;
};

} // namespace ZAV
