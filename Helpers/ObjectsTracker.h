#pragma once

#include "Helpers/nreLiveObject.h"

#include <cstddef>

namespace ZAV {

// Base of the engine classes whose live instances are counted and can be walked (objects,
// tracks, sounds, tasks): every instance links itself into one list per class while it exists.
// Deriving from nreLiveObject makes a script handle kept past the instance's end a script error
// instead of a dangling pointer. Main thread only.
template <class T>
class CObjectsTracker : public nreLiveObject {
public:
    static std::size_t GetLiveCount() { return liveCount_; }

    // Calls f(T&) for every live instance, newest first. Instances must not be created or
    // destroyed by f.
    template <class F>
    static void ForEachLive(F f)
    {
        for (CObjectsTracker* node = newest_; node; node = node->older_)
            f(static_cast<T&>(*node));
    }

protected:
    CObjectsTracker() noexcept { Link(); }
    CObjectsTracker(const CObjectsTracker&) noexcept : nreLiveObject() { Link(); }
    CObjectsTracker& operator=(const CObjectsTracker&) noexcept { return *this; }
    ~CObjectsTracker() { Unlink(); }

private:
    void Link() noexcept
    {
        older_ = newest_;
        if (newest_)
            newest_->newer_ = this;
        newest_ = this;
        ++liveCount_;
    }
    void Unlink() noexcept
    {
        if (older_)
            older_->newer_ = newer_;
        if (newer_)
            newer_->older_ = older_;
        else
            newest_ = older_;
        --liveCount_;
    }

    CObjectsTracker* older_ = nullptr;
    CObjectsTracker* newer_ = nullptr;
    static inline CObjectsTracker* newest_ = nullptr;
    static inline std::size_t liveCount_ = 0;
};

} // namespace ZAV
