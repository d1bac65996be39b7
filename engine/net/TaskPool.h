#pragma once
// A small worker pool. Results reach the frame loop through the MainQueue in submission order; a
// cancelled task's result callback never runs.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class MainQueue;

namespace detail {
struct TaskState {
    std::atomic<bool> cancelled{false};
    std::uint64_t generation = 0;
    std::shared_ptr<std::atomic<std::uint64_t>> poolGeneration; // bumped by cancelAll
    bool isCancelled() const { return cancelled.load() || poolGeneration->load() != generation; }
};
} // namespace detail

// Read by the work to stop early.
class CancelToken {
public:
    bool cancelled() const { return state_ && state_->isCancelled(); }

private:
    friend class TaskPool;
    std::shared_ptr<detail::TaskState> state_;
};

class TaskHandle {
public:
    TaskHandle() = default;
    // Any thread; once this returned on the frame loop the result callback does not run.
    void cancel() {
        if (state_) state_->cancelled = true;
    }
    bool cancelled() const { return state_ && state_->isCancelled(); }
    bool valid() const { return state_ != nullptr; }

private:
    friend class TaskPool;
    std::shared_ptr<detail::TaskState> state_;
};

class TaskPool {
public:
    using LogFn = std::function<void(const std::string&)>;

    explicit TaskPool(MainQueue& queue, unsigned threads = 2, LogFn log = {});
    // Cancels everything; waits for running work. No result callback runs afterwards.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // work(const CancelToken&) runs on a worker; onResult(result) on the frame loop. A void work takes
    // onResult(). A work that throws delivers nothing (the log callback gets the reason).
    template <class Work, class OnResult> TaskHandle submit(Work work, OnResult onResult) {
        using R = std::invoke_result_t<Work&, const CancelToken&>;
        return submitErased([work = std::move(work), onResult = std::move(onResult)](
                                const CancelToken& token) mutable -> std::function<void()> {
            if constexpr (std::is_void_v<R>) {
                work(token);
                return [onResult = std::move(onResult)]() mutable { onResult(); };
            } else {
                return
                    [onResult = std::move(onResult), r = work(token)]() mutable { onResult(std::move(r)); };
            }
        });
    }

    void cancelAll();
    int pending() const; // submitted, result not yet handed to the frame loop

private:
    using Erased = std::function<std::function<void()>(const CancelToken&)>;
    struct Task {
        std::uint64_t seq = 0;
        CancelToken token;
        Erased work;
    };

    TaskHandle submitErased(Erased work);
    void workerLoop();
    void complete(std::uint64_t seq, CancelToken token, std::function<void()> deliver);

    MainQueue& queue_;
    LogFn log_;
    std::shared_ptr<std::atomic<std::uint64_t>> generation_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::uint64_t nextSeq_ = 0;
    // Finished out of order, waiting for earlier tasks; guarded by mutex_.
    std::uint64_t nextToPost_ = 0;
    std::map<std::uint64_t, std::pair<CancelToken, std::function<void()>>> ready_;
    int pending_ = 0;
    std::vector<std::thread> threads_;
};

} // namespace engine
