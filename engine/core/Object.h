#pragma once
// Base of everything scene data can reference, and the weak handle that reads empty once the
// target is destroyed.
#include "engine/base/LifeToken.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object {
public:
    Object() : life_(std::make_shared<detail::LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    bool alive() const { return life_->alive; }
    // Marked for destruction at the end of the frame; still usable until then.
    bool destroyPending() const { return destroyPending_; }
    const std::shared_ptr<detail::LifeToken>& lifeToken() const { return life_; }
    std::uint64_t instanceId() const { return reinterpret_cast<std::uintptr_t>(life_.get()); }

protected:
    friend class World;
    void markDead() { life_->alive = false; }
    bool destroyPending_ = false;

private:
    std::shared_ptr<detail::LifeToken> life_;
};

// The engine object behind a pointer to an object or to an interface it implements; null for none.
template <class T> Object* asObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>)
        return const_cast<Object*>(static_cast<const Object*>(p));
    else
        return p ? const_cast<Object*>(dynamic_cast<const Object*>(p)) : nullptr;
}

// A weak reference: reads as empty once the target has been destroyed. T is an engine object, or an
// interface that objects implement beside their engine base (a lower layer's hook that a component
// of a higher layer implements).
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (const Object* o = asObject(p))
            token_ = o->lifeToken();
        else
            ptr_ = nullptr; // not an engine object: nothing could tell when it dies
    }
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }
    // True when the handle was set to something that has since been destroyed.
    bool expired() const { return token_ && !token_->alive; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::LifeToken> token_;
};

} // namespace engine
