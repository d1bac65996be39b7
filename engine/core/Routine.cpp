/*
 * Runs routines and delayed calls for components. start() takes over a coroutine frame, lists a
 * shared RoutineState for it and runs the first step at once; a co_await that has to wait notes
 * its condition in that state, and the update, fixed and end-of-frame passes resume the states
 * whose condition holds. Steps go through resumeNow() and afterStep(), which frees a finished or
 * stopped frame and wakes the routines awaiting it. A frame must not be destroyed while it
 * executes, so a stop from inside only sets a flag. Ended states stay listed until sweep() runs
 * outside a pass, which keeps the passes' indices valid.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

bool RoutineHandle::running() const {
    auto s = state_.lock();
    return s && !s->ended();
}

void RoutineHandle::stop() {
    if (auto s = state_.lock())
        if (s->scheduler && !s->ended()) s->scheduler->stop(*s);
}

namespace detail {

// Stores the start of the wait as well as its goal: due() asks for a later frame too, so wait(0)
// begun in frame 10 resumes in frame 11 at the earliest.
void WaitAwaiter::await_suspend(Routine::Handle h) const {
    RoutineState& s = *h.promise().state;
    World& w = s.scheduler->world();
    s.wait = kind;
    s.frame = w.time().frameCount();
    s.fixedCount = s.scheduler->fixedCount();
    // Targets are absolute: a wait of 500 ticks begun at tick 1000 is due from tick 1500 on.
    if (kind == WaitKind::Seconds) s.target = w.time().ticks() + amount;
    if (kind == WaitKind::Realtime) s.target = w.time().unscaledTicks() + amount;
}

void UntilAwaiter::await_suspend(Routine::Handle h) {
    RoutineState& s = *h.promise().state;
    s.wait = WaitKind::Until;
    s.frame = s.scheduler->world().time().frameCount();
    // Captures a copy of the awaiter, bytes included, so the stored predicate does not depend on
    // the co_await temporary.
    s.predicate = [a = *this] { return a.call(a.storage); };
}

bool SelfAwaiter::await_suspend(Routine::Handle h) {
    handle = RoutineHandle(h.promise().state->self);
    return false; // go on at once
}

void HandleAwaiter::await_suspend(Routine::Handle h) {
    RoutineState& s = *h.promise().state;
    s.wait = WaitKind::Awaiting;
    s.frame = s.scheduler->world().time().frameCount();
    // await_ready() has already ruled out a null or ended target. The entry is weak, so a routine
    // stopped while it waits here is skipped by wake().
    target->waiters.push_back(s.self);
}

bool StartAwaiter::await_suspend(Routine::Handle h) {
    RoutineState& s = *h.promise().state;
    // Runs the child's first step inside this call, before the parent is marked as waiting.
    child = s.scheduler->start(*s.owner, std::move(routine));
    auto c = child.lock();
    // An ended child has already been through wake(), so a waiter added now would never be
    // resumed; returning false lets the parent go on without suspending.
    if (!c || c->ended()) return false; // finished (or could not start) in its first step
    s.wait = WaitKind::Awaiting;
    s.frame = s.scheduler->world().time().frameCount();
    c->waiters.push_back(s.self);
    return true;
}

} // namespace detail

RoutineScheduler::~RoutineScheduler() {
    clear();
}

void RoutineScheduler::clear() {
    for (auto& s : list_) {
        // Waiters are not woken: they are in the same list and end here as well.
        s->stopped = true;
        if (!s->executing) destroyFrame(*s);
    }
    list_.clear();
    invokes_.clear();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    // The frame now belongs to this function, so the refusal below has to destroy it itself.
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (!owner.sceneObject().activeInHierarchy() || !owner.alive() || owner.destroyed_) {
        world_.log().error("Coroutine couldn't be started because the the game object '" + owner.name() +
                           "' is inactive!");
        h.destroy();
        return {};
    }
    auto s = std::make_shared<RoutineState>();
    s->handle = h;
    s->scheduler = this;
    s->owner = &owner;
    s->ownerLife = owner.lifeToken();
    s->self = s;
    // The awaiters reach the state through this raw pointer, so the state must outlive every step
    // of the frame.
    h.promise().state = s.get();
    list_.push_back(s);
    auto& mine = owner.routines_;
    std::erase_if(mine, [](auto& w) { return w.expired(); });
    mine.push_back(s);
    RoutineHandle handle(s);
    // Runs up to the first suspension before the caller gets the handle; a routine that never
    // waits is already finished by then and its handle reports not running.
    resumeNow(*s);
    return handle;
}

void RoutineScheduler::resumeNow(RoutineState& s) {
    if (s.ended() || !s.handle) return;
    // The old wait is cleared first, so whatever is set after the step was set by the step itself.
    // While executing is true, stop() leaves the frame alone and the passes skip the routine.
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    s.executing = true;
    s.handle.resume();
    s.executing = false;
    afterStep(s);
}

void RoutineScheduler::afterStep(RoutineState& s) {
    // The final suspend keeps a completed frame alive, so it is freed here. This test comes before
    // stopped: a routine that is stopped during its last step still counts as finished and its
    // waiters go on at once.
    if (s.handle && s.handle.done()) {
        s.finished = true;
        destroyFrame(s);
        wake(s, true);
    } else if (s.stopped) {
        destroyFrame(s);
        wake(s, false);
    }
}

void RoutineScheduler::destroyFrame(RoutineState& s) {
    if (!s.handle) return;
    Routine::Handle h = s.handle;
    // Cleared before destroy(), because destructors of the frame's locals may call back into the
    // scheduler and must not find a handle to destroy again.
    s.handle = {};
    h.destroy();
}

void RoutineScheduler::wake(RoutineState& s, bool now) {
    // Taken out of the state first, since a resumed waiter runs arbitrary code while this loop is
    // going.
    auto waiters = std::move(s.waiters);
    s.waiters.clear();
    for (auto& w : waiters) {
        auto p = w.lock();
        if (!p || p->ended() || p->wait != WaitKind::Awaiting) continue;
        if (now && !p->executing)
            resumeNow(*p); // the awaited routine ended in a step: go on at once, like a call
        else
            p->wait = WaitKind::Ready;
    }
}

void RoutineScheduler::stop(RoutineState& s) {
    if (s.ended()) return;
    s.stopped = true;
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    // From inside its own step it ends when it next suspends (afterStep).
    if (!s.executing) {
        destroyFrame(s);
        wake(s, false);
    }
}

void RoutineScheduler::stopAll(Component& owner) {
    // A copy, because destroying a frame can run code that changes the owner's list.
    auto mine = owner.routines_;
    for (auto& w : mine)
        if (auto p = w.lock()) stop(*p);
}

bool RoutineScheduler::due(const RoutineState& s) const {
    const Time& t = world_.time();
    // False for the whole frame in which the wait began, so a routine cannot take two timed steps
    // in one frame.
    bool later = t.frameCount() > s.frame;
    switch (s.wait) {
    case WaitKind::Seconds:
        return later && t.ticks() >= s.target;
    case WaitKind::Realtime:
        return later && t.unscaledTicks() >= s.target;
    case WaitKind::NextFrame:
        return later;
    case WaitKind::Until:
        return later && s.predicate && s.predicate();
    case WaitKind::Ready:
        return true;
    // Fixed-step and end-of-frame waits are left to their own passes, Awaiting to wake().
    default:
        return false;
    }
}

void RoutineScheduler::runInvokes() {
    const Time& t = world_.time();
    // Entries added by a call wait for the next pass. Access is by index because growth may move
    // the entries, and the size is checked again in case a call clears the list.
    std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n && i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled || !invokes_[i].life->alive) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (t.frameCount() <= invokes_[i].frame || t.ticks() < invokes_[i].next) continue;
        auto fn = invokes_[i].fn; // the list may grow while it runs
        if (invokes_[i].repeat > 0) {
            // Keeps the rhythm when slightly late: next 1000, repeat 100, now 1030 gives 1100. At
            // 1250 the 1100 is already past, so next becomes 1350 and the missed repeats are
            // dropped.
            invokes_[i].next += invokes_[i].repeat;
            if (invokes_[i].next <= t.ticks()) invokes_[i].next = t.ticks() + invokes_[i].repeat;
        } else {
            // Marked before the call, so isInvoking() no longer counts this entry while fn runs.
            invokes_[i].cancelled = true;
        }
        fn();
    }
    std::erase_if(invokes_, [](auto& e) { return e.cancelled; });
}

void RoutineScheduler::runUpdatePass() {
    ++passDepth_;
    runInvokes();
    // Routines started during the pass had their first step in start() and are not visited until a
    // later pass.
    std::size_t n = list_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A shared copy keeps the state alive and stays valid if the list reallocates during the
        // step.
        auto s = list_[i];
        if (s->ended() || s->executing) continue;
        if (!s->ownerLife->alive) {
            stop(*s);
            continue;
        }
        if (due(*s)) resumeNow(*s);
    }
    --passDepth_;
    sweep();
}

void RoutineScheduler::runFixedPass() {
    ++passDepth_;
    std::size_t n = list_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto s = list_[i];
        if (s->ended() || s->executing || s->wait != WaitKind::FixedStep) continue;
        // A wait begun at count 7 resumes once countFixedStep() has made it 8.
        if (fixedCount_ > s->fixedCount) resumeNow(*s);
    }
    --passDepth_;
    sweep();
}

void RoutineScheduler::runEndOfFramePass() {
    ++passDepth_;
    std::size_t n = list_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto s = list_[i];
        if (s->ended() || s->executing || s->wait != WaitKind::EndOfFrame) continue;
        // No frame check: a wait begun during this frame's update ends in this frame. Each entry
        // is visited once, so awaiting endOfFrame() again lasts until the next pass.
        resumeNow(*s);
    }
    --passDepth_;
    sweep();
}

void RoutineScheduler::sweep() {
    if (passDepth_ > 0) return;
    // A routine stopped inside its own step keeps its handle until afterStep(), and so stays
    // listed until then.
    std::erase_if(list_, [](auto& s) { return s->ended() && !s->handle; });
}

std::size_t RoutineScheduler::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(list_.begin(), list_.end(), [](auto& s) { return !s->ended(); }));
}

void RoutineScheduler::invoke(Component& owner, std::string name, std::function<void()> fn, float delay,
                              float repeat) {
    InvokeEntry e;
    e.owner = &owner;
    e.life = owner.lifeToken();
    e.name = std::move(name);
    e.fn = std::move(fn);
    e.next = world_.time().ticks() + secondsToTicks(delay < 0 ? 0 : delay);
    e.repeat = repeat > 0 ? secondsToTicks(repeat) : 0;
    // Even with zero delay the call waits for a later frame than this one.
    e.frame = world_.time().frameCount();
    invokes_.push_back(std::move(e));
}

void RoutineScheduler::cancelInvoke(Component& owner, const std::string& name) {
    // Only marks the entries, since a call made by runInvokes() may be the one cancelling;
    // runInvokes() erases them after its loop.
    for (auto& e : invokes_)
        if (e.owner == &owner && (name.empty() || e.name == name)) e.cancelled = true;
}

bool RoutineScheduler::isInvoking(const Component& owner, const std::string& name) const {
    for (auto& e : invokes_)
        if (!e.cancelled && e.owner == &owner && (name.empty() || e.name == name)) return true;
    return false;
}

} // namespace engine
