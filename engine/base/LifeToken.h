#pragma once
// What a weak handle or a bound callback watches to learn that its target is gone. Engine objects
// own one each (engine/core/Object.h); it lives below them so the log can bind callbacks too.
#include <concepts>
#include <memory>

namespace engine {

namespace detail {
struct LifeToken {
    bool alive = true;
};
} // namespace detail

// Anything that hands out its life token: engine objects.
template <class T>
concept HasLifeToken = requires(const T& t) {
    { t.lifeToken() } -> std::convertible_to<std::shared_ptr<detail::LifeToken>>;
};

} // namespace engine
