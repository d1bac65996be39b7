#pragma once
#include <optional>
// Small operations on engine objects that components across the system share.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Button;
template <class T> class TypeBuilder;
} // namespace engine

class ButtonBehavior;
class MyMachineBehavior;

class ExtensionClass {
public:
    static void UnParentCanvas(engine::SceneObject& childCanvas, engine::Transform& parent);

    static void SetHoverColor(engine::Button& button, engine::Color baseColor, engine::Color hoverColor);
    static void SetHoverColor(ButtonBehavior& behavior, engine::Color baseColor, engine::Color hoverColor);
    static void SetHoverColor(engine::Button& button, engine::Color baseColor, engine::Color hoverColor,
                              engine::Color selectedColor, bool isSelected);
    static void SetHoverColor(ButtonBehavior& behavior, engine::Color baseColor, engine::Color hoverColor,
                              engine::Color selectedColor, bool isSelected);
    // world gives the log for the missing-button warning.
    static void EnableButtonBehavior(engine::World& world, engine::Button* button, bool value);

    static engine::Transform* FindChild(engine::Transform& parent, const std::string& childName,
                                        bool lookRecursively);

    // The component gives the log; "{0}" in format is replaced by the value.
    template <class V>
    static void print(const engine::Component& c, const std::string& format, const V& value) {
        c.world().log().info(fillFormat(format, fmt::format("{}", value)));
    }
    template <class V>
    static void myPrint(const engine::Component& c, const std::string& format, const V& value) {
        print(c, format, value);
    }

    static void Play(engine::AudioSource& source, std::shared_ptr<engine::AudioClip> clip);

    // State lookups through the animator's MyMachineBehavior markers, in the animator's order.
    static std::optional<std::string> GetActiveStateName(engine::Animator& animator);
    static MyMachineBehavior* GetCurrentMachineBehavior(engine::Animator& animator);
    static MyMachineBehavior* GetMachineBehavior(engine::Animator& animator, const std::string& stateName);

    template <class T> static T& AddComponent(engine::Transform& transform) {
        return transform.sceneObject().addComponent<T>();
    }
    // Null when the child index is outside the children, rather than undefined.
    template <class T> static T* GetComponentInChild(engine::Transform& transform, int childPosition) {
        if (childPosition < 0 || childPosition >= transform.childCount()) return nullptr;
        return transform.child(childPosition)->sceneObject().getComponent<T>();
    }

    static std::string fillFormat(const std::string& format, const std::string& value);
};

struct VectorUtil {
    static glm::vec4 ToVector(const engine::Rect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }
};

// Blends the main camera's projection toward a target (perspective to orthographic and back).
class MatrixBlender : public engine::Component {
public:
    static glm::mat4 MatrixLerp(const glm::mat4& from, const glm::mat4& to, float time);
    void BlendToMatrix(glm::mat4 targetMatrix, float fraction);

    static void describe(engine::TypeBuilder<MatrixBlender>& t);
};
