#include "engine/net/TaskPool.h"

#include "tests/engine/net/NetTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace engine;
using nettest::pumpUntil;
using nettest::workSettles;

namespace {

// A one-shot gate a worker can wait on without a time bound in the test's assertions.
struct Gate {
    std::promise<void> p;
    std::shared_future<void> f = p.get_future().share();
    void open() { p.set_value(); }
    void wait() const { f.wait(); }
};

} // namespace

// Tasks finish in reverse order (each waits for the next), yet results arrive in submission order and
// none before the first task's.
TEST(TaskPool, ResultsReachTheFrameLoopInSubmissionOrder) {
    MainQueue queue;
    TaskPool pool(queue, 4);
    constexpr int n = 4;
    Gate finished[n];
    std::atomic<int> workerDone{0};
    std::vector<int> order;
    for (int i = 0; i < n; ++i) {
        pool.submit(
            [&, i](const CancelToken&) {
                if (i + 1 < n) finished[i + 1].wait();
                ++workerDone;
                finished[i].open();
                return i * 10;
            },
            [&, i](int result) {
                EXPECT_EQ(result, i * 10);
                EXPECT_EQ(workerDone.load(), n); // nothing arrives before the first task finished
                order.push_back(i);
            });
    }
    ASSERT_TRUE(pumpUntil(queue, [&] { return order.size() == n; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(pool.pending(), 0);
    EXPECT_TRUE(workSettles(queue));
}

TEST(TaskPool, CallbacksRunOnTheFrameLoopOnly) {
    MainQueue queue;
    TaskPool pool(queue, 2);
    const auto frameLoop = std::this_thread::get_id();
    std::thread::id workThread;
    std::vector<std::string> got;
    bool voidDone = false;
    pool.submit(
        [&](const CancelToken&) {
            workThread = std::this_thread::get_id();
            return std::string("text");
        },
        [&](std::string s) {
            EXPECT_EQ(std::this_thread::get_id(), frameLoop);
            got.push_back(std::move(s));
        });
    pool.submit([](const CancelToken&) {}, [&] { voidDone = true; });
    EXPECT_TRUE(got.empty()); // not before a drain
    ASSERT_TRUE(pumpUntil(queue, [&] { return voidDone; }));
    EXPECT_EQ(got, std::vector<std::string>{"text"});
    EXPECT_NE(workThread, frameLoop);
}

// A task cancelled after its work finished but before the drain: its result never runs, and it does
// not hold back the results behind it.
TEST(TaskPool, CancelledResultNeverRuns) {
    MainQueue queue;
    TaskPool pool(queue, 1);
    std::vector<int> delivered;
    std::atomic<int> ran{0};
    TaskHandle handles[3];
    for (int i = 0; i < 3; ++i)
        handles[i] = pool.submit(
            [&, i](const CancelToken&) {
                ++ran;
                return i;
            },
            [&](int v) { delivered.push_back(v); });
    while (pool.pending() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ran.load(), 3);
    handles[1].cancel(); // already posted, not yet drained
    queue.drain();
    EXPECT_EQ(delivered, (std::vector<int>{0, 2}));
    EXPECT_TRUE(handles[1].cancelled());
}

// A queued task cancelled before it starts never runs its work; a running one sees its token flip.
TEST(TaskPool, CancelReachesQueuedAndRunningWork) {
    MainQueue queue;
    TaskPool pool(queue, 1);
    Gate started, release;
    std::atomic<bool> sawCancel{false}, queuedRan{false};
    int results = 0;
    auto running = pool.submit(
        [&](const CancelToken& token) {
            started.open();
            release.wait();
            sawCancel = token.cancelled();
            return 1;
        },
        [&](int) { ++results; });
    auto queued = pool.submit(
        [&](const CancelToken&) {
            queuedRan = true;
            return 2;
        },
        [&](int) { ++results; });
    int afterwards = 0;
    pool.submit([](const CancelToken&) { return 3; }, [&](int v) { afterwards = v; });
    started.wait();
    queued.cancel();
    running.cancel();
    release.open();
    ASSERT_TRUE(pumpUntil(queue, [&] { return afterwards == 3; }));
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(queuedRan);
    EXPECT_EQ(results, 0);
    EXPECT_TRUE(workSettles(queue));
}

TEST(TaskPool, CancelAllAndDestructionDropEveryPendingResult) {
    MainQueue queue;
    int results = 0;
    Gate release; // outlives the pool's workers
    {
        TaskPool pool(queue, 2);
        for (int i = 0; i < 5; ++i)
            pool.submit([](const CancelToken&) { return 0; }, [&](int) { ++results; });
        while (pool.pending() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pool.cancelAll(); // all five posted, none drained
        queue.drain();
        EXPECT_EQ(results, 0);

        // Tasks submitted after cancelAll run normally.
        pool.submit([](const CancelToken&) { return 0; }, [&](int) { ++results; });
        ASSERT_TRUE(pumpUntil(queue, [&] { return results == 1; }));

        for (int i = 0; i < 4; ++i)
            pool.submit(
                [&](const CancelToken&) {
                    release.wait();
                    return 0;
                },
                [&](int) { ++results; });
        release.open();
    } // destroyed with work queued, running or posted
    queue.drain();
    EXPECT_EQ(results, 1);
    EXPECT_EQ(queue.inFlight(), 0);
}

TEST(TaskPool, ThrowingWorkDeliversNothingAndIsReported) {
    MainQueue queue;
    std::vector<std::string> log;
    std::mutex logMutex;
    TaskPool pool(queue, 1, [&](const std::string& m) {
        std::lock_guard lock(logMutex);
        log.push_back(m);
    });
    int results = 0;
    pool.submit([](const CancelToken&) -> int { throw std::runtime_error("boom"); }, [&](int) { ++results; });
    bool next = false;
    pool.submit([](const CancelToken&) { return 0; }, [&](int) { next = true; });
    ASSERT_TRUE(pumpUntil(queue, [&] { return next; }));
    EXPECT_EQ(results, 0);
    std::lock_guard lock(logMutex);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("boom"), std::string::npos);
}
