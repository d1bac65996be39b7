#include "content/debris/MeshBuilder.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderers.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <memory>

namespace {
// Turns a point about the vertical line through `about` by a positive angle the engine's way: an
// offset (x, z) moves to (x cos a + z sin a, -x sin a + z cos a).
glm::vec3 turnAbout(const glm::vec3& point, const glm::vec3& about, float degrees) {
    const float a = glm::radians(degrees);
    const float x = point.x - about.x;
    const float z = point.z - about.z;
    return {about.x + x * std::cos(a) + z * std::sin(a), point.y,
            about.z - x * std::sin(a) + z * std::cos(a)};
}
} // namespace

const std::vector<int>& MeshBuilder::Triangles() {
    static const std::vector<int> t = {0, 3, 4, 3, 4, 7, 0, 4, 5, 0, 1, 5,
                                       1, 2, 5, 2, 5, 6, 2, 3, 7, 2, 6, 7};
    return t;
}

engine::SceneObject* MeshBuilder::CreateNewMesh(engine::BoxCollider& collider) {
    engine::SceneObject& owner = collider.sceneObject();
    const engine::Transform& t = owner.transform();
    const glm::vec3 p = t.position();
    const float yaw = t.eulerAngles().y;
    const glm::vec3 size = collider.size();
    const float top = collider.center().y + size.y / 2.0f;
    const float H = p.y + top;
    const float e = 0.5f * std::sqrt(size.x * size.x + size.z * size.z);
    if (!(e > 0.0f) || !std::isfinite(e) || !std::isfinite(H)) {
        owner.world().log().error("MeshBuilder: the box of '" + owner.path() +
                                  "' has no footprint; no debris zone is built");
        return nullptr;
    }
    const float alpha = glm::degrees(std::acos(std::clamp(size.x / 2.0f / e, -1.0f, 1.0f)));
    const float theta = glm::radians(alpha - yaw);

    glm::vec3 c[8];
    c[0] = p + glm::vec3(e * std::cos(theta), top, e * std::sin(theta));
    c[1] = turnAbout(c[0], p, 2.0f * alpha);
    c[2] = turnAbout(c[0], p, 180.0f);
    c[3] = turnAbout(c[1], p, 180.0f);
    c[4] = turnAbout({c[0].x + H, 0.0f, c[0].z}, c[0], yaw - 45.0f);
    c[5] = turnAbout({c[1].x + H, 0.0f, c[1].z}, c[1], yaw + 45.0f);
    c[6] = turnAbout(c[4], p, 180.0f);
    c[7] = turnAbout(c[5], p, 180.0f);

    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "debrisDisplay";
    for (const glm::vec3& corner : c)
        mesh->vertices.push_back(corner - p);
    mesh->triangles = Triangles();
    mesh->recalculateNormals();
    mesh->recalculateBounds();

    engine::Scene* scene = owner.scene();
    if (!scene) scene = owner.world().activeScene();
    engine::SceneObject& zone = scene->createObject("debrisDisplay");
    // The vertices hold the box's yaw already, so the zone itself stands unturned (in a zone built
    // by its DebrisZone the box is unturned while it is built, and the zone turns with it after).
    zone.transform().setPositionAndRotation(p, glm::quat(1, 0, 0, 0));
    zone.addComponent<engine::MeshFilter>().sharedMesh = mesh;
    zone.addComponent<engine::MeshRenderer>();
    return &zone;
}

void MeshBuilder::KillMe(engine::SceneObject& obj) {
    obj.world().destroy(obj);
}

void MeshBuilder::KillObjects(const std::vector<engine::SceneObject*>& objs) {
    for (engine::SceneObject* o : objs)
        if (o) KillMe(*o);
}
