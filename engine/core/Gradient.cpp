/*
 * Evaluates a gradient by sampling its colour keys and alpha keys separately at the same time and
 * mode, then joining the results. The describe functions name the fields for scene data.
 */
#include "engine/core/Gradient.h"

#include "engine/core/TypeBuilder.h"

#include <algorithm>

namespace engine {

namespace {
// The value of sorted keys at t: held before the first and after the last key.
template <class Key, class V, class Get>
V sample(std::vector<Key> keys, float t, GradientMode mode, V none, Get get) {
    if (keys.empty()) return none;
    // Sorts a by-value copy, leaving the gradient's own lists as given. Keys with equal times keep
    // their order: the earlier one applies at that time, the later one just after it.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t > b.time) continue;
        // Fixed mode switches exactly at the next key: with keys at 0.2 and 0.6, 0.59 gives the
        // first and 0.6 the second.
        if (mode == GradientMode::Fixed) return get(t < b.time ? a : b);
        const float span = b.time - a.time;
        // The share of the way from a to b: for keys at 0.2 and 0.6, t = 0.3 gives 0.25, a quarter
        // of b's value.
        const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
        return get(a) + (get(b) - get(a)) * f;
    }
    return get(keys.back());
}
} // namespace

Color Gradient::evaluate(float t) const {
    const glm::vec3 rgb = sample(colorKeys, t, mode, glm::vec3(1.0f),
                                 [](const GradientColorKey& k) { return glm::vec3(k.color); });
    const float a = sample(alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb, a};
}

const std::vector<std::pair<const char*, GradientMode>>& EnumTraits<GradientMode>::names() {
    static const std::vector<std::pair<const char*, GradientMode>> n = {{"Blend", GradientMode::Blend},
                                                                        {"Fixed", GradientMode::Fixed}};
    return n;
}

void GradientColorKey::describe(TypeBuilder<GradientColorKey>& t) {
    t.field("color", &GradientColorKey::color);
    t.field("time", &GradientColorKey::time);
}

void GradientAlphaKey::describe(TypeBuilder<GradientAlphaKey>& t) {
    t.field("alpha", &GradientAlphaKey::alpha);
    t.field("time", &GradientAlphaKey::time);
}

void Gradient::describe(TypeBuilder<Gradient>& t) {
    t.field("colorKeys", &Gradient::colorKeys);
    t.field("alphaKeys", &Gradient::alphaKeys);
    t.field("mode", &Gradient::mode);
}

} // namespace engine
