/*
 * Hashes property names to ids and looks values up per type, giving zero for an id that was never
 * set.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include <cstdint>

namespace engine {

int MaterialPropertyBlock::propertyToId(std::string_view name) {
    std::uint32_t h = 2166136261u;
    // Taking bytes as unsigned keeps values above 127 from sign-extending into the upper bits of
    // the hash; the unsigned multiply wraps by definition.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

float MaterialPropertyBlock::getFloat(int id) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? 0.0f : it->second;
}

glm::vec4 MaterialPropertyBlock::getVector(int id) const {
    auto it = vectors_.find(id);
    return it == vectors_.end() ? glm::vec4(0.0f) : it->second;
}

Color MaterialPropertyBlock::getColor(int id) const {
    auto it = colors_.find(id);
    return it == colors_.end() ? Color(0.0f) : it->second;
}

void MaterialPropertyBlock::clear() {
    floats_.clear();
    vectors_.clear();
    colors_.clear();
}

} // namespace engine
