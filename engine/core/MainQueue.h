#pragma once
// Hand-over from worker and I/O threads to the frame loop. The frame loop drains it once per frame
// (after input). Work in flight is counted so headless frames can wait for it to progress.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainQueue {
public:
    // Any thread: run fn on the frame loop at its next drain.
    void post(std::function<void()> fn) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(fn));
            ++progress_;
        }
        cv_.notify_all();
    }

    // Any thread: work that will post later (a transfer, a task) begins or ends.
    void beginWork() {
        std::lock_guard lock(mutex_);
        ++inFlight_;
    }
    void endWork() {
        {
            std::lock_guard lock(mutex_);
            if (inFlight_ > 0) --inFlight_;
            ++progress_;
        }
        cv_.notify_all();
    }
    // Any thread: something advanced (bytes arrived) without posting.
    void notifyProgress() {
        {
            std::lock_guard lock(mutex_);
            ++progress_;
        }
        cv_.notify_all();
    }

    // Frame loop: runs everything posted so far, in order. Returns how many ran.
    std::size_t drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(queue_);
        }
        for (auto& fn : batch) fn();
        return batch.size();
    }

    // Frame loop (headless pacing): while work is in flight and nothing is queued, waits until
    // something progresses or at most maxWait.
    void waitForProgress(std::chrono::microseconds maxWait) {
        std::unique_lock lock(mutex_);
        if (inFlight_ == 0 || !queue_.empty()) return;
        auto seen = progress_;
        cv_.wait_for(lock, maxWait, [&] { return progress_ != seen || !queue_.empty() || inFlight_ == 0; });
    }

    bool busy() const {
        std::lock_guard lock(mutex_);
        return inFlight_ > 0 || !queue_.empty();
    }
    int inFlight() const {
        std::lock_guard lock(mutex_);
        return inFlight_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::function<void()>> queue_;
    int inFlight_ = 0;
    unsigned long progress_ = 0;
};

} // namespace engine
