#pragma once
// A colour gradient over 0..1 as scene data: colour keys and alpha keys, each blended linearly
// between neighbours (or held from each key with the fixed mode) and held beyond the ends.
#include "engine/core/Math.h"

#include <vector>

namespace engine {

template <class T> class TypeBuilder;
template <class E> struct EnumTraits;

struct GradientColorKey {
    Color color{1, 1, 1, 1}; // the alpha of a colour key is not used
    float time = 0.0f;
    static void describe(TypeBuilder<GradientColorKey>& t);
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
    static void describe(TypeBuilder<GradientAlphaKey>& t);
};

enum class GradientMode { Blend = 0, Fixed = 1 };
template <> struct EnumTraits<GradientMode> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, GradientMode>>& names();
};

struct Gradient {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;

    // Opaque white where a list has no keys; keys may be given in any order.
    Color evaluate(float t) const;

    static void describe(TypeBuilder<Gradient>& t);
};

} // namespace engine
