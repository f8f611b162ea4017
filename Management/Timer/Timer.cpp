/*
 * Implements CTimer's callback list. An update runs the active callbacks, drops dead ones, and
 * then appends the callbacks queued since. While an update runs, walk_ points at a record on its
 * stack. Clear and the destructor then move callbacks into that record's released list instead of
 * freeing them under a running callback. The record frees them when the update returns or unwinds.
 */
#include "Management/Timer/Timer.h"

#include <iterator>
#include <utility>

namespace ZAV {

namespace {

void MoveAllTo(std::vector<std::unique_ptr<ITimerCallback>>& from,
               std::vector<std::unique_ptr<ITimerCallback>>& to)
{
    // Appends in order after any callbacks already in `to`; the emptied unique_ptrs left behind in
    // `from` are then removed.
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

} // namespace

CTimer::CTimer() = default;

CTimer::~CTimer()
{
    if (walk_) {
        MoveAllTo(callbacks_, walk_->released);
        MoveAllTo(pendingCallbacks_, walk_->released);
        walk_->timerDestroyed = true;
    }
}

ITimerCallback* CTimer::AddCallback(std::function<void()> function, float firstDelay,
                                    std::optional<float> repeatInterval)
{
    pendingCallbacks_.push_back(
        std::make_unique<CTimerCallbackVoid>(std::move(function), firstDelay, repeatInterval));
    return pendingCallbacks_.back().get();
}

void CTimer::Update(float dt)
{
    // walk_ is set only while an update runs, so this call comes from one of its callbacks;
    // returning keeps the outer loop's index valid.
    if (paused_ || walk_)
        return;

    // Declared first, so the released callbacks are freed last, also when a callback throws.
    SWalk walk;
    struct SWalkScope {
        CTimer* timer;
        SWalk& walk;
        ~SWalkScope()
        {
            // Once the timer is destroyed, `timer` points at freed memory and must not be written.
            if (!walk.timerDestroyed)
                timer->walk_ = nullptr;
        }
    } scope{this, walk};
    walk_ = &walk;

    // The index is advanced by hand. Erasing a dead entry leaves i on the next one, and a Clear
    // from a callback empties the list, which the empty check catches.
    for (size_t i = 0; i < callbacks_.size();) {
        if (callbacks_[i]->IsDead()) {
            callbacks_.erase(callbacks_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        callbacks_[i]->Update(dt);
        // The destructor ran inside the callback, so the members are gone; return without touching
        // them.
        if (walk.timerDestroyed)
            return;
        if (callbacks_.empty())
            break;
        ++i;
    }

    // Callbacks added during this update run for the first time on the next one.
    MoveAllTo(pendingCallbacks_, callbacks_);
}

void CTimer::Clear()
{
    if (walk_) {
        MoveAllTo(callbacks_, walk_->released);
        MoveAllTo(pendingCallbacks_, walk_->released);
        return;
    }
    callbacks_.clear();
    pendingCallbacks_.clear();
}

} // namespace ZAV
