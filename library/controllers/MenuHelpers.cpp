/*
 * Small steps the library menu is built from: showing and placing objects, filling button copies,
 * and switching colliders, images and animators. Most take scene references and do nothing when
 * the object or component is absent, so a scene may leave optional parts unset. The object, its
 * drawn image, its button and its collider are switched separately, which lets a transition stage
 * them one by one.
 */
#include "library/controllers/MenuHelpers.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <vector>

namespace menu {

void setShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->setActive(shown);
}

void placeAt(const engine::Ref<engine::SceneObject>& holder, const engine::Ref<engine::SceneObject>& anchor) {
    if (holder && anchor) holder->transform().setPosition(anchor->transform().position());
}

// Sets up a list for its length. A paged list gets its arrows and mask and moves to the anchor's
// world position; a short one returns to the noted local position, which undoes any earlier paging
// offset.
void placeList(const engine::Ref<engine::SceneObject>& holder, const engine::Ref<engine::SceneObject>& up,
               const engine::Ref<engine::SceneObject>& down, const engine::Ref<engine::SceneObject>& anchor,
               const glm::vec3& notedLocalPosition, bool paged) {
    setShown(up, paged);
    setShown(down, paged);
    if (paged)
        placeAt(holder, anchor);
    else if (auto* h = holder.get())
        h->transform().setLocalPosition(notedLocalPosition);
    setParentMask(holder, paged);
}

void setParentMask(const engine::Ref<engine::SceneObject>& holder, bool on) {
    auto* h = holder.get();
    auto* parent = h ? h->parent() : nullptr;
    if (auto* mask = parent ? parent->getComponent<engine::Mask>() : nullptr) mask->setEnabled(on);
}

void destroyChildren(engine::SceneObject& parent) {
    // The pointers are copied first because destroying a child may change the list being walked.
    std::vector<engine::SceneObject*> children;
    for (auto& child : parent.children())
        children.push_back(child.get());
    for (auto* child : children)
        parent.world().destroy(*child);
}

void setLabel(engine::SceneObject& copy, const std::string& text) {
    auto* button = copy.getComponentInChildren<engine::Button>(true);
    engine::SceneObject* root = &copy;
    // The label may sit beside the button, so the search starts at the button's parent. When the
    // button is the copy itself the search stays inside the copy, as its parent would hold the
    // other entries' labels too.
    if (button && &button->sceneObject() != &copy && button->sceneObject().parent())
        root = button->sceneObject().parent();
    if (auto* label = root->getComponentInChildren<engine::Text>(true)) label->text = text;
}

// Falls back to the first image when there is no "Icon" child or when that child has no image; the
// result can be null.
engine::Image* iconSlot(engine::SceneObject& copy) {
    if (auto* icon = copy.find("Icon"))
        if (auto* image = icon->getComponent<engine::Image>()) return image;
    return copy.getComponentInChildren<engine::Image>(true);
}

void setCollidersUnder(const engine::Ref<engine::SceneObject>& object, bool on) {
    if (auto* o = object.get())
        for (auto* box : o->getComponentsInChildren<engine::BoxCollider>(false))
            box->setEnabled(on);
}

// Switches only the first box found, unlike setCollidersUnder, which goes through a whole panel.
void setButtonCollider(const engine::Ref<engine::SceneObject>& button, bool on) {
    if (auto* b = button.get())
        if (auto* box = b->getComponentInChildren<engine::BoxCollider>(true)) box->setEnabled(on);
}

// The object itself stays active, so its animator and collider are left as they were.
void setImageAndButton(const engine::Ref<engine::SceneObject>& button, bool on) {
    auto* b = button.get();
    if (!b) return;
    if (auto* image = b->getComponent<engine::Image>()) image->setEnabled(on);
    if (auto* control = b->getComponent<engine::Button>()) control->setEnabled(on);
}

// Undoes both ways a back button gets hidden, by deactivating the object and by disabling its
// image and button. The collider is left to the caller.
void showBackButton(const engine::Ref<engine::SceneObject>& button) {
    setShown(button, true);
    setImageAndButton(button, true);
}

void setAnimatorBool(const engine::Ref<engine::SceneObject>& object, const char* name, bool value) {
    if (auto* o = object.get())
        if (auto* animator = o->getComponent<engine::Animator>()) animator->setBool(name, value);
}

void setAnimatorTrigger(const engine::Ref<engine::SceneObject>& object, const char* name) {
    if (auto* o = object.get())
        if (auto* animator = o->getComponent<engine::Animator>()) animator->setTrigger(name);
}

} // namespace menu
