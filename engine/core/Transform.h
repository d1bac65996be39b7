#pragma once
// Position, rotation and scale of a scene object, local to its parent. Y up, +Z forward, +X right,
// metres; Euler angles in degrees, applied Z, then X, then Y (q = qy * qx * qz), read back in [0, 360).
#include "engine/core/Math.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

namespace engine {

class SceneObject;
class RectTransform;

enum class Space { Self, World };

glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);
// Rotation whose forward (+Z) points along direction with the given up; identity for a zero direction.
glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up = {0, 1, 0});

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const glm::vec3& e) { setLocalRotation(quatFromEuler(e)); }
    void setLocalPose(const glm::vec3& p, const glm::quat& q);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setEulerAngles(const glm::vec3& e) { setRotation(quatFromEuler(e)); }
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    void setForward(const glm::vec3& f) { setRotation(lookRotation(f)); }

    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
    glm::vec3 transformVector(const glm::vec3& v) const;
    glm::vec3 inverseTransformVector(const glm::vec3& v) const;

    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    void lookAt(const Transform& target, const glm::vec3& worldUp = {0, 1, 0}) { lookAt(target.position(), worldUp); }
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const glm::vec3& axis, float angleDegrees, Space space = Space::Self);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float angleDegrees);
    void translate(const glm::vec3& v, Space space = Space::Self);

    // Hierarchy (the scene object owns its children; these are views of that tree).
    Transform* parent() const;
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* child(int index) const;
    // "a/b/c" below this transform; nullptr when missing. Includes inactive objects.
    Transform* find(std::string_view path) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    Transform& root();
    bool isChildOf(const Transform& other) const; // true for itself too

    // Set when this or an ancestor moved; cleared by whoever watches it.
    bool hasChanged = true;

    bool isRect() const { return isRect_; }
    RectTransform* asRect();

protected:
    bool isRect_ = false;

private:
    friend class SceneObject;
    void markDirty();

    SceneObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable bool dirty_ = true;
};

// The UI's rectangle fields; layout reads them. The local position stays the truth: the anchored
// position is the pivot's offset from the anchor reference point in the parent's rectangle, and
// updatePlacement() moves the object when that reference point moves (the parent was resized).
class RectTransform : public Transform {
public:
    explicit RectTransform(SceneObject& owner) : Transform(owner) { isRect_ = true; }
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    glm::vec2 anchoredPosition() const { return glm::vec2(localPosition()) - placedRef_; }
    void setAnchoredPosition(const glm::vec2& p) {
        placedRef_ = anchorReference();
        setLocalPosition({placedRef_.x + p.x, placedRef_.y + p.y, localPosition().z});
    }
    // The parent's rectangle in its local space (a zero rectangle at a non-UI parent).
    Rect parentRect() const {
        Transform* p = parent();
        RectTransform* r = p ? p->asRect() : nullptr;
        return r ? r->rect() : Rect{};
    }
    // This rectangle in local space, around the pivot.
    Rect rect() const {
        Rect pr = parentRect();
        glm::vec2 size = (anchorMax - anchorMin) * glm::vec2(pr.width, pr.height) + sizeDelta;
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    // Where anchoredPosition is measured from, in the parent's local space.
    glm::vec2 anchorReference() const {
        Rect pr = parentRect();
        glm::vec2 a = anchorMin + (anchorMax - anchorMin) * pivot;
        return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
    }
    // Keeps the anchored position when the anchor reference point moved.
    void updatePlacement() {
        glm::vec2 ref = anchorReference();
        if (ref == placedRef_) return;
        glm::vec3 p = localPosition();
        setLocalPosition({p.x + ref.x - placedRef_.x, p.y + ref.y - placedRef_.y, p.z});
        placedRef_ = ref;
    }
    // Sets the size along one axis (0 x, 1 y) whatever the anchors.
    void setSizeWithCurrentAnchors(int axis, float size) {
        Rect pr = parentRect();
        float parentSize = axis == 0 ? pr.width : pr.height;
        sizeDelta[axis] = size - (anchorMax[axis] - anchorMin[axis]) * parentSize;
    }
    // Corners in world space: lower left, upper left, upper right, lower right.
    void getWorldCorners(glm::vec3 out[4]) const {
        Rect r = rect();
        const glm::vec2 c[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
        for (int i = 0; i < 4; ++i) out[i] = transformPoint({c[i].x, c[i].y, 0.0f});
    }

private:
    glm::vec2 placedRef_{0.0f};
};

} // namespace engine
