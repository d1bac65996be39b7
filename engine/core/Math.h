#pragma once
// Small value types shared by the engine's modules.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Color = glm::vec4; // r, g, b, a in 0..1

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0, 0, 1}; // unit length
    glm::vec3 at(float distance) const { return origin + direction * distance; }
};

// Axis-aligned rectangle: position is the lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(const glm::vec2& p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
};

// Axis-aligned box given by its centre and half extents.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool contains(const glm::vec3& p) const {
        return glm::all(glm::greaterThanEqual(p, min())) && glm::all(glm::lessThanEqual(p, max()));
    }
    void encapsulate(const glm::vec3& p) {
        glm::vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
};

// "Has the motion reached its target": float interpolation may stop a hair short of the exact value.
// Rotations: the same orientation, whichever of the two quaternions names it (|dot| >= 1 - 1e-6).
inline bool approximatelyEqual(const glm::quat& a, const glm::quat& b) {
    return glm::abs(glm::dot(a, b)) >= 1.0f - 1e-6f;
}
// Positions: closer than 1e-5 (squared distance below 1e-10).
inline bool approximatelyEqual(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

} // namespace engine
