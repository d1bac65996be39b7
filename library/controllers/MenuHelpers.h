#pragma once
// Small scene operations the library's menus repeat: showing and hiding, placing holders, masks,
// labels and icon slots of button copies, colliders, animator parameters and back buttons.
#include "engine/core/Object.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Image;
class SceneObject;
} // namespace engine

namespace menu {

void setShown(const engine::Ref<engine::SceneObject>& object, bool shown);
// Moves holder to the world position of anchor.
void placeAt(const engine::Ref<engine::SceneObject>& holder, const engine::Ref<engine::SceneObject>& anchor);
// A list of more than six entries shows its paging buttons, sits at its anchor and turns the clipping
// mask of the holder's parent on; a shorter one goes back where it was noted, mask off, no paging.
void placeList(const engine::Ref<engine::SceneObject>& holder, const engine::Ref<engine::SceneObject>& up,
               const engine::Ref<engine::SceneObject>& down, const engine::Ref<engine::SceneObject>& anchor,
               const glm::vec3& notedLocalPosition, bool paged);
// The clipping mask on the holder's parent.
void setParentMask(const engine::Ref<engine::SceneObject>& holder, bool on);
// Destroyed at the end of the frame.
void destroyChildren(engine::SceneObject& parent);
// The first text under the parent of the copy's first button (under the copy when the button is
// the copy itself).
void setLabel(engine::SceneObject& copy, const std::string& text);
// The image a category's icon goes on: that of the child "Icon", else the first one in the copy.
engine::Image* iconSlot(engine::SceneObject& copy);
// The box colliders of the active entries under object.
void setCollidersUnder(const engine::Ref<engine::SceneObject>& object, bool on);
// The first box collider under the button, active or not.
void setButtonCollider(const engine::Ref<engine::SceneObject>& button, bool on);
// The image and button of a back button.
void setImageAndButton(const engine::Ref<engine::SceneObject>& button, bool on);
// Object active, image and button enabled.
void showBackButton(const engine::Ref<engine::SceneObject>& button);
void setAnimatorBool(const engine::Ref<engine::SceneObject>& object, const char* name, bool value);
void setAnimatorTrigger(const engine::Ref<engine::SceneObject>& object, const char* name);

} // namespace menu
