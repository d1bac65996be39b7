/*
 * Looks up shader properties by name, with a separate map for each value type. A missing name
 * gives a zero or null value and is not added to the map.
 */
#include "engine/render/Material.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Missing colours read as transparent black, which looks the same as a stored one; hasProperty
// tells them apart.
Color Material::getColor(const std::string& p) const {
    auto it = colors_.find(p);
    return it == colors_.end() ? Color(0, 0, 0, 0) : it->second;
}
float Material::getFloat(const std::string& p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.0f : it->second;
}
glm::vec4 Material::getVector(const std::string& p) const {
    auto it = vectors_.find(p);
    // A stored vector wins over a colour of the same name. The fallback is one-way, as getColor
    // does not search the vectors.
    if (it != vectors_.end()) return it->second;
    auto c = colors_.find(p);
    return c == colors_.end() ? glm::vec4(0.0f) : c->second;
}
std::shared_ptr<Texture2D> Material::getTexture(const std::string& p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? nullptr : it->second;
}
// True for a name of any type, so a particular getter may still return its default.
bool Material::hasProperty(const std::string& p) const {
    return colors_.count(p) || floats_.count(p) || vectors_.count(p) || textures_.count(p);
}

void Material::describe(TypeBuilder<Material>& t) {
    t.field("name", &Material::name);
    t.field("shader", &Material::shader);
    t.field("renderQueue", &Material::renderQueue);
    t.property<Color>(
        "color", [](const Material& m) { return m.color(); },
        [](Material& m, const Color& c) { m.setColor(c); });
    t.property<std::shared_ptr<Texture2D>>(
        "mainTexture", [](const Material& m) { return m.mainTexture(); },
        [](Material& m, const std::shared_ptr<Texture2D>& tex) { m.setMainTexture(tex); });
}

} // namespace engine
