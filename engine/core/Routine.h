#pragma once
// Timed step sequences as C++20 coroutines. A routine belongs to the component that started it and
// stops, without further steps, when that component is destroyed, its object is deactivated, or it
// is stopped through a handle. Only the scheduler destroys coroutine frames.
//
// GCC 12: write co_await only as a statement or an initialisation (auto r = co_await x;), never
// inside ?:, conditions or argument lists, never in a lambda with captures; pass parameters by value.
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <coroutine>
#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;
struct RoutineState;

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    // True until the routine has finished or been stopped.
    bool running() const;
    // Stops the routine; from inside its own step it takes effect when it next suspends.
    void stop();
    explicit operator bool() const { return running(); }
    bool operator==(const RoutineHandle& o) const {
        return !state_.owner_before(o.state_) && !o.state_.owner_before(state_);
    }
    void reset() { state_.reset(); }
    std::shared_ptr<RoutineState> lock() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy(); // never started
    }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

enum class WaitKind { None, Seconds, Realtime, NextFrame, EndOfFrame, FixedStep, Until, Awaiting, Ready };

struct RoutineState {
    Routine::Handle handle;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    std::shared_ptr<detail::LifeToken> ownerLife;
    WaitKind wait = WaitKind::None;
    Ticks target = 0;
    std::int64_t frame = 0;      // frame in which the wait began
    std::int64_t fixedCount = 0; // fixed steps done when the wait began
    std::function<bool()> predicate;
    std::vector<std::weak_ptr<RoutineState>> waiters; // routines awaiting this one
    std::weak_ptr<RoutineState> self;
    bool executing = false;
    bool stopped = false;
    bool finished = false;
    bool ended() const { return stopped || finished; }
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    Ticks amount = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// The predicate is kept as plain bytes: GCC 12 can destroy the temporaries of a co_await
// expression twice, which only trivially copyable values survive.
struct UntilAwaiter {
    static constexpr std::size_t kSize = 32;
    alignas(std::max_align_t) unsigned char storage[kSize];
    bool (*call)(const void* predicate);
    bool await_ready() const { return call(storage); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct SelfAwaiter {
    RoutineHandle handle;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    RoutineHandle await_resume() const noexcept { return handle; }
};
struct HandleAwaiter {
    std::shared_ptr<RoutineState> target;
    bool await_ready() const noexcept { return !target || target->ended(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct StartAwaiter {
    Routine routine;
    RoutineHandle child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    RoutineHandle await_resume() const noexcept { return child; }
};
} // namespace detail

// Resumes on the first later frame at which the scaled time since the wait began is >= seconds.
inline detail::WaitAwaiter wait(float seconds) {
    return {WaitKind::Seconds, secondsToTicks(seconds < 0 ? 0.0 : static_cast<double>(seconds))};
}
// Same with unscaled time (simulated in headless runs).
inline detail::WaitAwaiter waitRealtime(float seconds) {
    return {WaitKind::Realtime, secondsToTicks(seconds < 0 ? 0.0 : static_cast<double>(seconds))};
}
// Resumes after the update of the next frame.
inline detail::WaitAwaiter nextFrame() {
    return {WaitKind::NextFrame, 0};
}
// Resumes after rendering, at the end of the current frame.
inline detail::WaitAwaiter endOfFrame() {
    return {WaitKind::EndOfFrame, 0};
}
// Resumes after the next fixed step (physics and trigger events included).
inline detail::WaitAwaiter fixedStep() {
    return {WaitKind::FixedStep, 0};
}
// Goes on at once when the predicate already holds, else after the update of the first later frame
// in which it holds.
// The predicate must be trivially copyable (capture pointers or references, not owning values such
// as shared_ptr or strings) and small; see UntilAwaiter.
template <class F> detail::UntilAwaiter until(F predicate) {
    static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= detail::UntilAwaiter::kSize &&
                      alignof(F) <= alignof(std::max_align_t),
                  "until() takes a small, trivially copyable predicate");
    detail::UntilAwaiter a;
    std::memcpy(a.storage, &predicate, sizeof(F));
    a.call = [](const void* p) { return static_cast<bool>((*static_cast<const F*>(p))()); };
    return a;
}
// The running routine's own handle: auto me = co_await self();
inline detail::SelfAwaiter self() {
    return {};
}

inline detail::HandleAwaiter operator co_await(const RoutineHandle& h) {
    return {h.lock()};
}
// co_await of a fresh routine starts it for the same owner and waits for its end.
inline detail::StartAwaiter operator co_await(Routine&& r) {
    return {std::move(r), {}};
}

class World;

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();

    RoutineHandle start(Component& owner, Routine routine);
    void stop(RoutineState& s);
    void stopAll(Component& owner);

    // Frame phases.
    void runUpdatePass();
    void runFixedPass();
    void runEndOfFramePass();

    std::size_t activeCount() const;
    // Stops and frees every routine and invoke (world shutdown).
    void clear();
    World& world() { return world_; }
    std::int64_t fixedCount() const { return fixedCount_; }
    void countFixedStep() { ++fixedCount_; }

    // Invoke by delay: fn runs on the first later frame at which the delay has passed, then every
    // repeat seconds when repeat > 0. Bound to the owner's life; deactivation does not cancel it.
    void invoke(Component& owner, std::string name, std::function<void()> fn, float delay, float repeat);
    void cancelInvoke(Component& owner, const std::string& name); // empty name: all of owner's
    bool isInvoking(const Component& owner, const std::string& name) const;

    void resumeNow(RoutineState& s);
    void destroyFrame(RoutineState& s);

private:
    void afterStep(RoutineState& s);
    void wake(RoutineState& s, bool now);
    void sweep();
    bool due(const RoutineState& s) const;
    void runInvokes();

    struct InvokeEntry {
        Component* owner;
        std::shared_ptr<detail::LifeToken> life;
        std::string name;
        std::function<void()> fn;
        Ticks next;
        Ticks repeat;
        std::int64_t frame;
        bool cancelled = false;
    };

    World& world_;
    std::vector<std::shared_ptr<RoutineState>> list_;
    std::vector<InvokeEntry> invokes_;
    int passDepth_ = 0;
    std::int64_t fixedCount_ = 0;
};

} // namespace engine
