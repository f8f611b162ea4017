#include "core/Linux/Gfx/GfxRenderThread.h"

#include "core/Linux/Gfx/GfxLog.h"

#include <pthread.h>

#include <exception>
#include <future>
#include <string>

namespace {

void LogFailedCall(const std::exception_ptr& error)
{
    std::string what = "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    GfxLogError("A drawing call failed on the render thread: " + what);
}

} // namespace

bool GfxRenderThread::Start(const std::function<bool()>& onStart)
{
    if (IsRunning())
        return true;
    std::promise<bool> started;
    std::future<bool> result = started.get_future();
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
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
    return false;
}

void GfxRenderThread::Stop(const std::function<void()>& onStop)
{
    if (!IsRunning())
        return;
    if (onStop)
        recording_->Add(onStop);
    Submit();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
    threadId_ = {};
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

void GfxRenderThread::WaitFor(uint64_t ticket)
{
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return completed_ >= ticket || !thread_.joinable(); });
}

void GfxRenderThread::Main()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return; // stopping, and everything handed over has run
        std::unique_ptr<GfxCommandList> list = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        list->RunAll(&LogFailedCall);
        lock.lock();
        spare_.push_back(std::move(list));
        ++completed_;
        done_.notify_all();
    }
}
