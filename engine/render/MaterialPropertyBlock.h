#pragma once
// Named values a renderer hands to its material's shader at draw time, over the material's own, so
// one shared material draws differently per renderer without a copy. Properties are addressed by an
// id computed from the name (a 32-bit FNV-1a hash, the same for a name in every run).
#include "engine/core/Math.h"

#include <string_view>
#include <unordered_map>

namespace engine {

class MaterialPropertyBlock {
public:
    static int propertyToId(std::string_view name);

    void setFloat(int id, float v) { floats_[id] = v; }
    void setVector(int id, const glm::vec4& v) { vectors_[id] = v; }
    void setColor(int id, const Color& c) { colors_[id] = c; }
    void setFloat(std::string_view name, float v) { setFloat(propertyToId(name), v); }
    void setVector(std::string_view name, const glm::vec4& v) { setVector(propertyToId(name), v); }
    void setColor(std::string_view name, const Color& c) { setColor(propertyToId(name), c); }

    bool hasFloat(int id) const { return floats_.count(id) > 0; }
    bool hasVector(int id) const { return vectors_.count(id) > 0; }
    bool hasColor(int id) const { return colors_.count(id) > 0; }
    // Zero when the block does not hold the property.
    float getFloat(int id) const;
    glm::vec4 getVector(int id) const;
    Color getColor(int id) const;
    float getFloat(std::string_view name) const { return getFloat(propertyToId(name)); }
    glm::vec4 getVector(std::string_view name) const { return getVector(propertyToId(name)); }
    Color getColor(std::string_view name) const { return getColor(propertyToId(name)); }

    bool isEmpty() const { return floats_.empty() && vectors_.empty() && colors_.empty(); }
    void clear();

private:
    std::unordered_map<int, float> floats_;
    std::unordered_map<int, glm::vec4> vectors_;
    std::unordered_map<int, Color> colors_;
};

} // namespace engine
