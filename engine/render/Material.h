/*
 * Keeps property values by name in one map per value type; a setter adds an entry or overwrites
 * the one already there. Ints go through the float map, and the main colour and texture through
 * the general accessors, so both routes reach the same entry. The read-only map views let other
 * code walk what has been set.
 */
#pragma once
// A shader name with named properties ("_Color", "_MainTex", "_TintColor", ...). Assets are shared;
// a renderer makes its own copy on first access to material().
#include "engine/core/Math.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class Texture2D;
template <class T> class TypeBuilder;

class Material {
public:
    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}
    // A copy gets its own colour, float and vector values, but texture entries are shared
    // pointers, so both materials refer to the same Texture2D objects.
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shader = "Standard";
    int renderQueue = -1; // from the shader

    void setColor(const std::string& property, const Color& c) { colors_[property] = c; }
    Color getColor(const std::string& property) const;
    void setFloat(const std::string& property, float v) { floats_[property] = v; }
    float getFloat(const std::string& property) const;
    // Stored as a float, which is exact up to 16777216 in magnitude; 16777217 would be kept as
    // 16777216.
    void setInt(const std::string& property, int v) { setFloat(property, static_cast<float>(v)); }
    void setVector(const std::string& property, const glm::vec4& v) { vectors_[property] = v; }
    glm::vec4 getVector(const std::string& property) const;
    void setTexture(const std::string& property, std::shared_ptr<Texture2D> t) {
        textures_[property] = std::move(t);
    }
    std::shared_ptr<Texture2D> getTexture(const std::string& property) const;
    bool hasProperty(const std::string& property) const;

    // "_Color" and "_MainTex".
    Color color() const { return getColor("_Color"); }
    void setColor(const Color& c) { setColor("_Color", c); }
    std::shared_ptr<Texture2D> mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture2D> t) { setTexture("_MainTex", std::move(t)); }

    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, glm::vec4>& vectors() const { return vectors_; }
    const std::map<std::string, std::shared_ptr<Texture2D>>& textures() const { return textures_; }

    static void describe(TypeBuilder<Material>& t);

private:
    // A setter touches only its own map, so one name can be present as a colour and as a vector at
    // once.
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, glm::vec4> vectors_;
    std::map<std::string, std::shared_ptr<Texture2D>> textures_;
};

} // namespace engine
