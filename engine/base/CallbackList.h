#pragma once
// Ordered callback lists: the events of the system. Safe when a callback adds or removes entries
// during a call; owner-bound entries drop out when their owner is destroyed.
#include "engine/base/LifeToken.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

using CallbackToken = std::uint64_t;

template <class... Args> class CallbackList {
    using MemberKey = std::array<unsigned char, 16>;

public:
    using Fn = std::function<void(Args...)>;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    CallbackToken add(Fn fn) { return push(std::move(fn), {}, nullptr); }

    // Entry bound to an owner (an engine object): skipped and dropped once the owner is destroyed.
    template <HasLifeToken O> CallbackToken add(const O& owner, Fn fn) {
        return push(std::move(fn), owner.lifeToken(), nullptr);
    }

    // Entry identified by (object, member), so it can be removed the same way; bound to the object
    // when it is an engine Object.
    template <class C, class M> CallbackToken add(C* obj, M member) {
        auto fn = [obj, member](Args... a) { (obj->*member)(std::forward<Args>(a)...); };
        std::shared_ptr<detail::LifeToken> life;
        if constexpr (HasLifeToken<C>) life = obj->lifeToken();
        CallbackToken t = push(std::move(fn), std::move(life), obj);
        entries_.back().hasMember = true;
        entries_.back().member = memberKey(member);
        return t;
    }

    bool remove(CallbackToken token) {
        for (auto& e : entries_)
            if (!e.removed && e.token == token) return drop(e);
        return false;
    }

    // Removes the first live entry added with this (object, member).
    template <class C, class M> bool remove(C* obj, M member) {
        MemberKey key = memberKey(member);
        for (auto& e : entries_)
            if (!e.removed && e.hasMember && e.object == obj && e.member == key) return drop(e);
        return false;
    }

    bool contains(CallbackToken token) const {
        for (auto& e : entries_)
            if (!e.removed && e.token == token && e.live()) return true;
        return false;
    }

    // Runs the entries present when the call starts, in order. Entries removed during the call are
    // not run; entries added during the call wait for the next one.
    void invoke(Args... args) { run(false, args...); }
    void operator()(Args... args) { run(false, args...); }

    // One-shot: runs the entries present, then empties the list, including anything a callback added.
    void invokeOnce(Args... args) { run(true, args...); }

    void clear() {
        for (auto& e : entries_)
            e.removed = true;
        compact();
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (auto& e : entries_)
            if (!e.removed && e.live()) ++n;
        return n;
    }
    bool empty() const { return size() == 0; }

private:
    struct Entry {
        CallbackToken token = 0;
        Fn fn;
        std::shared_ptr<detail::LifeToken> owner;
        bool bound = false;
        const void* object = nullptr;
        bool hasMember = false;
        MemberKey member{};
        bool removed = false;
        bool live() const { return !bound || (owner && owner->alive); }
    };

    template <class M> static MemberKey memberKey(M member) {
        static_assert(sizeof(M) <= sizeof(MemberKey));
        MemberKey k{};
        std::memcpy(k.data(), &member, sizeof(M));
        return k;
    }

    CallbackToken push(Fn fn, std::shared_ptr<detail::LifeToken> owner, const void* obj) {
        CallbackToken t = ++nextToken_;
        Entry e;
        e.token = t;
        e.fn = std::move(fn);
        e.bound = static_cast<bool>(owner);
        e.owner = std::move(owner);
        e.object = obj;
        entries_.push_back(std::move(e));
        return t;
    }

    bool drop(Entry& e) {
        e.removed = true;
        if (depth_ == 0) compact();
        return true;
    }

    void run(bool once, Args&... args) {
        std::size_t n = entries_.size();
        ++depth_;
        for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (e.removed) continue;
            if (!e.live()) {
                e.removed = true;
                continue;
            }
            // Entries are only erased at depth 0 and the deque keeps references on push_back, so
            // the function stays valid while it runs even if it removes itself.
            e.fn(args...);
        }
        --depth_;
        if (once)
            for (auto& e : entries_)
                e.removed = true;
        if (depth_ == 0) compact();
    }

    void compact() {
        if (depth_ != 0) return;
        std::deque<Entry> kept;
        for (auto& e : entries_)
            if (!e.removed && e.live()) kept.push_back(std::move(e));
        entries_.swap(kept);
    }

    std::deque<Entry> entries_;
    CallbackToken nextToken_ = 0;
    int depth_ = 0;
};

} // namespace engine
