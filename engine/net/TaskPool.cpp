/*
 * Runs submitted work on worker threads and posts the results to the main queue in submission
 * order. Each task gets a sequence number; workers take tasks from the front of one queue, and a
 * finished result waits in ready_ until all earlier tasks have been completed. One mutex guards
 * the queues and counters, and the beginWork of a submission is matched by one endWork, on
 * completion or in the destructor.
 */
#include "engine/net/TaskPool.h"

#include "engine/core/MainQueue.h"

#include <exception>

namespace engine {

TaskPool::TaskPool(MainQueue& queue, unsigned threads, LogFn log) : queue_(queue), log_(std::move(log)) {
    if (threads == 0) threads = 1;
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { workerLoop(); });
}

TaskPool::~TaskPool() {
    cancelAll();
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a worker between testing the condition and going to sleep
        // cannot miss the wake-up.
        stopping_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_)
        t.join();
    // Queued tasks never ran; their work counts end here.
    for (auto& task : tasks_) {
        (void)task;
        queue_.endWork();
    }
    for (auto& entry : ready_) {
        (void)entry;
        queue_.endWork();
    }
}

TaskHandle TaskPool::submitErased(Erased work) {
    auto state = std::make_shared<detail::TaskState>();
    state->poolGeneration = generation_;
    state->generation = generation_->load();
    TaskHandle handle;
    handle.state_ = state;
    Task task;
    task.token.state_ = state;
    task.work = std::move(work);
    queue_.beginWork();
    {
        std::lock_guard lock(mutex_);
        task.seq = nextSeq_++;
        ++pending_;
        tasks_.push_back(std::move(task));
    }
    cv_.notify_one();
    return handle;
}

void TaskPool::cancelAll() {
    // Tasks compare this number with the one they were submitted under, so one step cancels all
    // earlier tasks and leaves later ones valid.
    ++*generation_;
}

int TaskPool::pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void TaskPool::workerLoop() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            // Tested before taking a task, so work still queued is left for the destructor to
            // count off.
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        std::function<void()> deliver;
        if (!task.token.cancelled()) {
            try {
                deliver = task.work(task.token);
            } catch (const std::exception& e) {
                if (log_) log_(std::string("task failed: ") + e.what());
            } catch (...) {
                if (log_) log_("task failed");
            }
        }
        // Reached even when the task was cancelled or threw, because a missing sequence number
        // would hold back all later results.
        complete(task.seq, task.token, std::move(deliver));
    }
}

void TaskPool::complete(std::uint64_t seq, CancelToken token, std::function<void()> deliver) {
    std::lock_guard lock(mutex_);
    ready_.emplace(seq, std::make_pair(std::move(token), std::move(deliver)));
    // Posting under the lock keeps the queue's order equal to submission order.
    while (!ready_.empty() && ready_.begin()->first == nextToPost_) {
        auto node = ready_.extract(ready_.begin());
        auto& [tok, fn] = node.mapped();
        if (fn) {
            queue_.post([tok = std::move(tok), fn = std::move(fn)] {
                // Checked here, on the frame loop, so a cancel made there before the drain wins.
                if (!tok.cancelled()) fn();
            });
        }
        ++nextToPost_;
        --pending_;
        // Comes after the post, so the work stays counted until its result is in the queue.
        queue_.endWork();
    }
}

} // namespace engine
