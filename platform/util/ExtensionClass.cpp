/*
 * Helpers for canvases, hover colours, child lookup, audio, text and animator states, plus a
 * component that blends the camera's projection. The hover functions hang callbacks on a button's
 * ButtonBehavior, so their colours appear when the pointer enters or leaves, not at the call. The
 * animator lookups go through MyMachineBehavior markers and compare their stateName.
 */
#include "platform/util/ExtensionClass.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "library/ui/ButtonBehavior.h"
#include "platform/util/MyMachineBehavior.h"

#include <algorithm>

void ExtensionClass::UnParentCanvas(engine::SceneObject& childCanvas, engine::Transform& parent) {
    engine::Transform& t = childCanvas.transform();
    // Read before detaching and written back afterwards, so the canvas stays where it stood in the
    // scene.
    const glm::vec3 position = t.position();
    t.setParent(nullptr, true);
    t.setPosition(position);
    // Upright whatever pitch or roll the parent had.
    t.setEulerAngles({0.0f, parent.eulerAngles().y, 0.0f});
}

namespace {
// The colours go to the UI image on the adapter's own scene object, taken at the call.
engine::Ref<engine::Image> imageRef(ButtonBehavior& behavior) {
    return behavior.getComponent<engine::Image>();
}
} // namespace

// Resolves the button's adapter and passes the work to the overload below; without an adapter
// nothing happens.
void ExtensionClass::SetHoverColor(engine::Button& button, engine::Color baseColor,
                                   engine::Color hoverColor) {
    if (ButtonBehavior* b = ButtonBehavior::GetButtonBehavior(&button))
        SetHoverColor(*b, baseColor, hoverColor);
}

// Adds to the handlers already present, so calling it twice leaves two handlers on each list.
void ExtensionClass::SetHoverColor(ButtonBehavior& behavior, engine::Color baseColor,
                                   engine::Color hoverColor) {
    engine::Ref<engine::Image> image = imageRef(behavior);
    // The image may be missing, or gone by the time the event fires, so each handler tests its
    // reference first.
    behavior.OnOver.add(behavior, [image, hoverColor] {
        if (image) image->color = hoverColor;
    });
    behavior.OnOut.add(behavior, [image, baseColor] {
        if (image) image->color = baseColor;
    });
}

void ExtensionClass::SetHoverColor(engine::Button& button, engine::Color baseColor, engine::Color hoverColor,
                                   engine::Color selectedColor, bool isSelected) {
    if (ButtonBehavior* b = ButtonBehavior::GetButtonBehavior(&button))
        SetHoverColor(*b, baseColor, hoverColor, selectedColor, isSelected);
}

// Clears both lists before adding, so it can be called again whenever the selection changes. The
// clearing also drops handlers that other code put on OnOver and OnOut.
void ExtensionClass::SetHoverColor(ButtonBehavior& behavior, engine::Color baseColor,
                                   engine::Color hoverColor, engine::Color selectedColor, bool isSelected) {
    engine::Ref<engine::Image> image = imageRef(behavior);
    behavior.OnOver.clear();
    behavior.OnOver.add(behavior, [image, hoverColor] {
        if (image) image->color = hoverColor;
    });
    // Decided at the call: a selected button returns to selectedColor when the pointer leaves, and
    // a later change of selection needs a new call.
    const engine::Color outColor = isSelected ? selectedColor : baseColor;
    behavior.OnOut.clear();
    behavior.OnOut.add(behavior, [image, outColor] {
        if (image) image->color = outColor;
    });
}

// A null button is logged, while a button without an adapter is passed over silently; getComponent
// looks for an adapter and doesn't add one.
void ExtensionClass::EnableButtonBehavior(engine::World& world, engine::Button* button, bool value) {
    if (!button) {
        world.log().info("Warning, no button found!");
        return;
    }
    if (auto* behavior = button->getComponent<ButtonBehavior>()) behavior->EnableButtonBehavior(value);
}

engine::Transform* ExtensionClass::FindChild(engine::Transform& parent, const std::string& childName,
                                             bool lookRecursively) {
    if (!lookRecursively) return nullptr;
    // Depth first: a child's whole subtree is searched before its next sibling. If the children
    // are A, which contains X, and then another X, the one inside A is returned. The parent's own
    // name isn't compared.
    for (int i = 0; i < parent.childCount(); ++i) {
        engine::Transform* child = parent.child(i);
        if (child->sceneObject().name() == childName) return child;
        if (engine::Transform* found = FindChild(*child, childName, true)) return found;
    }
    return nullptr;
}

void ExtensionClass::Play(engine::AudioSource& source, std::shared_ptr<engine::AudioClip> clip) {
    source.clip = std::move(clip);
    source.play();
}

// Replaces every "{0}": "{0} of {0}" with "3" gives "3 of 3". Inserted text isn't scanned again,
// so a value containing "{0}" stays as it is, and other braces are copied unchanged.
std::string ExtensionClass::fillFormat(const std::string& format, const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        // compare shortens its range at the end of the string, so a tail of one or two characters
        // simply doesn't match.
        if (format.compare(i, 3, "{0}") == 0) {
            out += value;
            i += 3;
        } else {
            out += format[i++];
        }
    }
    return out;
}

// Blends each of the 16 elements on its own: from 2 to 6 at 0.25 gives 3. A time outside 0 to 1 is
// clamped, so 1.5 gives the target itself.
glm::mat4 MatrixBlender::MatrixLerp(const glm::mat4& from, const glm::mat4& to, float time) {
    time = std::clamp(time, 0.0f, 1.0f);
    glm::mat4 out(0.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[c][r] = from[c][r] + (to[c][r] - from[c][r]) * time;
    return out;
}

// Starts from the camera's present matrix, not a remembered one, so repeated calls add up: an
// element going from 0 to 1 at fraction 0.5 reaches 0.5, then 0.75. A fraction of 1 lands on the
// target.
void MatrixBlender::BlendToMatrix(glm::mat4 targetMatrix, float fraction) {
    world().log().info("Blending");
    engine::Camera* cam = engine::Camera::main(world());
    if (!cam) return;
    cam->setProjectionMatrix(MatrixLerp(cam->projectionMatrix(), targetMatrix, fraction));
}

void MatrixBlender::describe(engine::TypeBuilder<MatrixBlender>& t) {
    t.base<engine::Component>();
}

namespace {
// The first marker whose stateName matches layer 0's current state (short name or full path).
MyMachineBehavior* currentMarker(engine::Animator& animator) {
    auto info = animator.getCurrentAnimatorStateInfo(0);
    for (auto* b : animator.getBehaviours<MyMachineBehavior>())
        if (info.isName(b->stateName)) return b;
    return nullptr;
}
} // namespace

// Empty when no marker matches the current state; unlike GetCurrentMachineBehavior, it logs
// nothing then.
std::optional<std::string> ExtensionClass::GetActiveStateName(engine::Animator& animator) {
    if (auto* b = currentMarker(animator)) return b->stateName;
    return std::nullopt;
}

MyMachineBehavior* ExtensionClass::GetCurrentMachineBehavior(engine::Animator& animator) {
    auto* b = currentMarker(animator);
    if (!b) animator.world().log().info("behavior not found");
    return b;
}

// Searches all the animator's markers, whichever state is playing. The name must equal stateName
// exactly, so a marker that holds a full path isn't found by the short name.
MyMachineBehavior* ExtensionClass::GetMachineBehavior(engine::Animator& animator,
                                                      const std::string& stateName) {
    for (auto* b : animator.getBehaviours<MyMachineBehavior>())
        if (b->stateName == stateName) return b;
    animator.world().log().info("No behavior found with that stateName!");
    return nullptr;
}
