#include "core/Linux/Gfx/GfxRenderThread.h"

#include "core/Linux/Gfx/GfxLog.h"

#include <pthread.h>

#include <future>
#include <string>
#include <utility>

bool GfxRenderThread::Start(const std::function<bool()>& onStart)
{
    if (IsRunning())
        return true;
    std::promise<bool> started;
    std::future<bool> result = started.get_future();
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
        ended_ = false;
        abandoned_ = false;
        inCall_ = false;
        // Lists an earlier thread left when it was abandoned never run.
        for (std::unique_ptr<GfxCommandList>& list : queue_) {
            list->Clear();
            spare_.push_back(std::move(list));
        }
        queue_.clear();
        completed_ = submitted_;
    }
    thread_ = std::thread([this, &onStart, &started] {
        threadId_ = std::this_thread::get_id();
        pthread_setname_np(pthread_self(), "render");
        const bool ok = onStart();
        started.set_value(ok);
        if (ok)
            Main();
    });
    if (result.get())
        return true;
    thread_.join();
    threadId_ = {};
    std::lock_guard lock(mutex_);
    ended_ = true;
    return false;
}

bool GfxRenderThread::Stop(const std::function<void()>& onStop)
{
    if (!IsRunning())
        return true;
    bool abandoned = false;
    {
        std::lock_guard lock(mutex_);
        abandoned = abandoned_;
    }
    if (abandoned) {
        recording_->Clear();
    } else {
        if (onStop)
            recording_->Add(onStop);
        Submit();
    }
    bool ended = false;
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        work_.notify_one();
        // The last calls may be the ones that find the display gone and abandon the thread from
        // inside a call that never returns, before or while this one waits: a join would wait for
        // good. Abandoned between two calls, the thread ends at once.
        done_.wait(lock, [this] { return ended_ || (abandoned_ && inCall_); });
        abandoned = abandoned_;
        ended = ended_;
    }
    if (ended) {
        thread_.join();
    } else {
        recording_->Clear();
        thread_.detach();
    }
    threadId_ = {};
    return !abandoned;
}

uint64_t GfxRenderThread::Submit()
{
    if (recording_->Empty())
        return submitted_;
    std::unique_ptr<GfxCommandList> next;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(recording_));
        if (!spare_.empty()) {
            next = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    work_.notify_one();
    recording_ = next ? std::move(next) : std::make_unique<GfxCommandList>();
    return ++submitted_;
}

bool GfxRenderThread::WaitFor(uint64_t ticket)
{
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return completed_ >= ticket || ended_ || abandoned_; });
    return completed_ >= ticket;
}

void GfxRenderThread::Abandon()
{
    // Under the lock: a waiter that wakes may let go of this object at once.
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    work_.notify_all();
    done_.notify_all();
}

std::exception_ptr GfxRenderThread::TakeFailure()
{
    std::lock_guard lock(mutex_);
    return std::exchange(failure_, nullptr);
}

void GfxRenderThread::OnFailedCall(const std::exception_ptr& error)
{
    std::string what = "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    GfxLogError("A drawing call failed on the render thread: " + what);
    std::lock_guard lock(mutex_);
    if (!failure_)
        failure_ = error;
}

void GfxRenderThread::Main()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || abandoned_ || !queue_.empty(); });
        if (abandoned_ || queue_.empty())
            break; // stopping, and everything handed over has run
        std::unique_ptr<GfxCommandList> list = std::move(queue_.front());
        queue_.pop_front();
        inCall_ = true;
        lock.unlock();
        list->RunAll([this](const std::exception_ptr& error) { OnFailedCall(error); });
        lock.lock();
        inCall_ = false;
        spare_.push_back(std::move(list));
        ++completed_;
        done_.notify_all();
    }
    // Under the lock: once it is released the thread touches nothing of this object again.
    ended_ = true;
    done_.notify_all();
}
