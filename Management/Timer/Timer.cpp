#include "Management/Timer/Timer.h"

#include <iterator>
#include <utility>

namespace ZAV {

namespace {

void MoveAllTo(std::vector<std::unique_ptr<ITimerCallback>>& from,
               std::vector<std::unique_ptr<ITimerCallback>>& to) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

} // namespace

CTimer::CTimer() = default;

CTimer::~CTimer() = default;

ITimerCallback* CTimer::AddCallback(std::function<void()> function, float firstDelay,
                                    std::optional<float> repeatInterval) {
    pendingCallbacks_.push_back(
        std::make_unique<CTimerCallbackVoid>(std::move(function), firstDelay, repeatInterval));
    return pendingCallbacks_.back().get();
}

void CTimer::Update(float dt) {
    if (paused_ || updating_)
        return;

    // Also on an exception from a callback: the cleared callbacks are freed and later updates
    // run again.
    struct WalkGuard {
        CTimer& timer;
        explicit WalkGuard(CTimer& t) : timer(t) { timer.updating_ = true; }
        ~WalkGuard() {
            timer.updating_ = false;
            timer.cleared_.clear();
        }
    } guard(*this);

    for (size_t i = 0; i < callbacks_.size();) {
        if (callbacks_[i]->IsDead()) {
            callbacks_.erase(callbacks_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        callbacks_[i]->Update(dt);
        if (callbacks_.empty())
            break;
        ++i;
    }

    MoveAllTo(pendingCallbacks_, callbacks_);
}

void CTimer::Clear() {
    if (!updating_) {
        callbacks_.clear();
        pendingCallbacks_.clear();
        return;
    }
    MoveAllTo(callbacks_, cleared_);
    MoveAllTo(pendingCallbacks_, cleared_);
}

} // namespace ZAV
