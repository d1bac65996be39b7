#pragma once
// What draws: mesh, skinned mesh, sprite and line renderers with their materials, and the mesh
// filter that holds a renderer's mesh.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/MeshBoundsSource.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Material;
class Mesh;
class Sprite;
template <class T> class TypeBuilder;

class Renderer : public Component {
public:
    bool receiveShadows = true;
    bool castShadows = true;
    int sortingOrder = 0;

    // The shared asset (the instance once material() made one).
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void setSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy, made from the shared material on first access.
    std::shared_ptr<Material> material();
    void setMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    // Copies every material that is not yet this renderer's own.
    std::vector<std::shared_ptr<Material>> materials();
    bool isVisible() const { return isActiveAndEnabled(); }
    // Values drawn over the material's own (copied in; an empty block removes them).
    void setPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
    void getPropertyBlock(MaterialPropertyBlock& out) const { out = propertyBlock_; }
    const MaterialPropertyBlock& propertyBlock() const { return propertyBlock_; }
    bool hasPropertyBlock() const { return !propertyBlock_.isEmpty(); }

    static void describe(TypeBuilder<Renderer>& t);

private:
    std::shared_ptr<Material> ensureInstance(std::size_t i);
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;
    MaterialPropertyBlock propertyBlock_;
};

class MeshFilter : public Component, public MeshBoundsSource {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // This filter's own copy of the mesh, made on first access.
    std::shared_ptr<Mesh> mesh();
    // The box around the mesh's vertices, in the object's local space.
    bool localMeshBounds(Bounds& out) const override;
    static void describe(TypeBuilder<MeshFilter>& t);

private:
    std::shared_ptr<Mesh> owned_;
};

class MeshRenderer : public Renderer {
public:
    static void describe(TypeBuilder<MeshRenderer>& t);
};

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<float> blendShapeWeights; // 0..100 each, by the mesh's blend shape index

    float getBlendShapeWeight(int index) const;
    void setBlendShapeWeight(int index, float weight);
    static void describe(TypeBuilder<SkinnedMeshRenderer>& t);
};

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
    static void describe(TypeBuilder<SpriteRenderer>& t);
};

class LineRenderer : public Renderer {
public:
    std::vector<glm::vec3> positions;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    bool useWorldSpace = true;
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int n) { positions.resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }
    void setPosition(int index, const glm::vec3& p);
    glm::vec3 getPosition(int index) const;
    void setPositions(std::vector<glm::vec3> p) { positions = std::move(p); }
    // Width at t in 0..1 along the line.
    float widthAt(float t) const { return (startWidth + (endWidth - startWidth) * t) * widthMultiplier; }
    Color colorAt(float t) const { return glm::mix(startColor, endColor, t); }
    // The points in world space (transformed when the positions are local).
    std::vector<glm::vec3> worldPositions() const;
    static void describe(TypeBuilder<LineRenderer>& t);
};

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    LightShadows shadows = LightShadows::None;
    int cullingMask = -1;
    static void describe(TypeBuilder<Light>& t);
};

enum class ScreenOverlayKind { Color = 0, Vignette = 1 };

// A full-screen tint drawn over the camera's image: a fade colour or a vignette.
class ScreenOverlay : public Component {
public:
    ScreenOverlayKind kind = ScreenOverlayKind::Vignette;
    float intensity = 0.0f; // 0 invisible .. 1 full
    Color color{0, 0, 0, 1};
    float smoothness = 0.5f; // vignette edge softness
    static void describe(TypeBuilder<ScreenOverlay>& t);
};

} // namespace engine
