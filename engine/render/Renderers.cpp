/*
 * Implements how renderers and mesh filters hand out either a shared asset or a private copy of
 * it, made on first request. A renderer keeps its materials in one list and a parallel list of
 * flags saying which slots are already its own; setting a shared material clears the flag, so the
 * next request copies again. The rest guards indexed access to blend shape weights and line
 * points, and describes the component fields, enum names and callable operations to the type
 * registry.
 */
#include "engine/render/Renderers.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/EnumNames.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Replaces slot 0 only and leaves further slots as they are. Both lists grow together, since
// ensureInstance indexes owned_ with a materials_ index.
void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(m);
        owned_[0] = false;
    }
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    // Rebuilding the flags at the new size marks every slot as shared, including one that holds a
    // former instance.
    owned_.assign(materials_.size(), false);
}

// Gives the material in slot i, replacing a shared one by a copy first. The caller must pass an
// index within materials_. An empty slot yields null and stays unowned.
std::shared_ptr<Material> Renderer::ensureInstance(std::size_t i) {
    if (!materials_[i]) return nullptr;
    if (!owned_[i]) {
        auto copy = std::make_shared<Material>(*materials_[i]);
        copy->name = materials_[i]->name + " (Instance)";
        // The copy takes the slot itself, so sharedMaterial() returns the instance from now on,
        // while other renderers still hold the original asset.
        materials_[i] = std::move(copy);
        owned_[i] = true;
    }
    return materials_[i];
}

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty()) return nullptr;
    return ensureInstance(0);
}

void Renderer::setMaterial(std::shared_ptr<Material> m) {
    setSharedMaterial(std::move(m));
    // Slot 0 is sure to exist here, because setSharedMaterial has just filled or created it. The
    // flag has to be set afterwards, as that call resets it to false.
    owned_[0] = true; // assigned as this renderer's own: no further copy
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i)
        ensureInstance(i);
    // Returns a copy of the list: editing a material in it affects this renderer, but replacing an
    // element does not.
    return materials_;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    // Comparing the pointers detects a sharedMesh assigned since the last call; the new mesh is
    // then copied and the old copy released. With no shared mesh, the filter gets an empty one of
    // its own to fill.
    if (!owned_ || owned_ != sharedMesh) {
        owned_ = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        sharedMesh = owned_;
    }
    return owned_;
}

// Measures the vertices directly instead of reading the mesh's stored bounds, so the result is
// right even when those were not recalculated. The cost is a pass over all vertices per call.
// Without vertices it returns false and leaves out untouched.
bool MeshFilter::localMeshBounds(Bounds& out) const {
    if (!sharedMesh || sharedMesh->vertices.empty()) return false;
    // Starting from the first vertex, not from a default box, keeps the origin out of the result
    // when the mesh lies away from it.
    Bounds b{sharedMesh->vertices.front(), glm::vec3(0.0f)};
    for (const glm::vec3& v : sharedMesh->vertices)
        b.encapsulate(v);
    out = b;
    return true;
}

float SkinnedMeshRenderer::getBlendShapeWeight(int index) const {
    return index >= 0 && index < static_cast<int>(blendShapeWeights.size()) ? blendShapeWeights[index] : 0.0f;
}

void SkinnedMeshRenderer::setBlendShapeWeight(int index, float weight) {
    if (index < 0) return;
    // With a mesh assigned, its shape count is the limit; without one, any index from 0 up is
    // accepted, so weights can be set before the mesh.
    if (sharedMesh && index >= sharedMesh->blendShapeCount()) return;
    // The list grows on demand: setting index 2 on an empty list gives three weights, the first
    // two zero. Weights not reached yet read as zero in the getter.
    if (index >= static_cast<int>(blendShapeWeights.size())) blendShapeWeights.resize(index + 1, 0.0f);
    blendShapeWeights[index] = weight;
}

void LineRenderer::setPosition(int index, const glm::vec3& p) {
    // Writing never grows the line; the point count has to be set first, or the point is dropped.
    if (index >= 0 && index < positionCount()) positions[index] = p;
}

glm::vec3 LineRenderer::getPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[index] : glm::vec3(0.0f);
}

std::vector<glm::vec3> LineRenderer::worldPositions() const {
    // World-space points are returned as they are; local ones go through the object's transform on
    // each call, so they follow its current pose.
    if (useWorldSpace) return positions;
    std::vector<glm::vec3> out;
    out.reserve(positions.size());
    for (auto& p : positions)
        out.push_back(transform().transformPoint(p));
    return out;
}

// This specialization and the two below supply the names for enum fields and must precede the
// describe functions that register those fields.
template <> struct EnumTraits<LightType> {
    static constexpr bool writeNames = true;
    static const EnumNameList<LightType>& names() {
        static const EnumNameList<LightType> n{{"Spot", LightType::Spot},
                                               {"Directional", LightType::Directional},
                                               {"Point", LightType::Point},
                                               {"Area", LightType::Area}};
        return n;
    }
};
template <> struct EnumTraits<LightShadows> {
    static constexpr bool writeNames = true;
    static const EnumNameList<LightShadows>& names() {
        static const EnumNameList<LightShadows> n{
            {"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}};
        return n;
    }
};
template <> struct EnumTraits<ScreenOverlayKind> {
    static constexpr bool writeNames = true;
    static const EnumNameList<ScreenOverlayKind>& names() {
        static const EnumNameList<ScreenOverlayKind> n{{"Color", ScreenOverlayKind::Color},
                                                       {"Vignette", ScreenOverlayKind::Vignette}};
        return n;
    }
};

void Renderer::describe(TypeBuilder<Renderer>& t) {
    t.base<Component>();
    t.field("receiveShadows", &Renderer::receiveShadows);
    t.field("castShadows", &Renderer::castShadows);
    t.field("sortingOrder", &Renderer::sortingOrder);
    // Registered through the setters, not as plain fields, so that loading materials also resets
    // the ownership flags.
    t.property<std::vector<std::shared_ptr<Material>>>("sharedMaterials", &Renderer::sharedMaterials,
                                                       &Renderer::setSharedMaterials);
    t.property<std::shared_ptr<Material>>("sharedMaterial", &Renderer::sharedMaterial,
                                          &Renderer::setSharedMaterial);
    // Animation curves tint through this: the renderer's own material copy, so shared assets stay.
    t.op1<Color>("SetMaterialColor", [](Renderer& r, const Color& c) {
        // A renderer without a material in slot 0 gets null here and the call does nothing.
        if (auto m = r.material()) m->setColor("_Color", c);
    });
}

void MeshFilter::describe(TypeBuilder<MeshFilter>& t) {
    t.base<Component>();
    t.field("sharedMesh", &MeshFilter::sharedMesh);
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.base<Renderer>();
}

void SkinnedMeshRenderer::describe(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.base<Renderer>();
    t.field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    t.field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);
}

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    t.base<Renderer>();
    t.field("sprite", &SpriteRenderer::sprite);
    t.field("color", &SpriteRenderer::color);
    t.field("flipX", &SpriteRenderer::flipX);
    t.field("flipY", &SpriteRenderer::flipY);
}

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
    t.base<Renderer>();
    t.field("positions", &LineRenderer::positions);
    t.field("startWidth", &LineRenderer::startWidth);
    t.field("endWidth", &LineRenderer::endWidth);
    t.field("widthMultiplier", &LineRenderer::widthMultiplier);
    t.field("startColor", &LineRenderer::startColor);
    t.field("endColor", &LineRenderer::endColor);
    t.field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.field("loop", &LineRenderer::loop);
}

void Light::describe(TypeBuilder<Light>& t) {
    t.base<Component>();
    t.field("type", &Light::type);
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
    t.field("spotAngle", &Light::spotAngle);
    t.field("shadows", &Light::shadows);
    t.field("cullingMask", &Light::cullingMask);
}

void ScreenOverlay::describe(TypeBuilder<ScreenOverlay>& t) {
    t.base<Component>();
    t.field("kind", &ScreenOverlay::kind);
    t.field("intensity", &ScreenOverlay::intensity);
    t.field("color", &ScreenOverlay::color);
    t.field("smoothness", &ScreenOverlay::smoothness);
    // Lets the intensity be driven by a named call as well as through the field; the value is
    // stored as given.
    t.op1<float>("SetIntensity", [](ScreenOverlay& o, float v) { o.intensity = v; });
}

} // namespace engine
