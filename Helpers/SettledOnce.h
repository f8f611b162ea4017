#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace ZAV {

// A fact that one thread settles once and others wait for: the first Settle counts (a value, or
// none when the value will never come); later ones change nothing. A waiter answers the value, or
// none when it was settled as none or did not come within the waiter's patience.
template <class T>
class CSettledOnce {
public:
    void Settle(std::optional<T> value)
    {
        std::lock_guard lock(mutex_);
        if (settled_)
            return;
        settled_ = true;
        value_ = std::move(value);
        changed_.notify_all();
    }

    std::optional<T> Await(std::chrono::milliseconds patience)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, patience, [this] { return settled_; });
        return value_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool settled_ = false;
    std::optional<T> value_;
};

} // namespace ZAV
