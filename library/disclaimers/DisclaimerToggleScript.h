#pragma once
// The library's disclaimer panel: three pages with up and down arrows and an accept button usable
// from the last page, and the per-run flag the library consults before it opens its root menu.
// Half a second after the library starts, the panel marks the disclaimer dealt with, closes itself
// and opens the root menu, so the library never waits for it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "platform/downloads/LibraryHooks.h"

namespace engine {
class Button;
class SceneObject;
class TextMesh;
class World;
template <class T> class TypeBuilder;
} // namespace engine

class DisclaimerToggleScript : public engine::Component {
public:
    // One per run (per world), false at its start.
    struct ClassState {
        bool disclaimerChecked = false;
    };
    static bool& disclaimerChecked(engine::World& world);

    int currentPage = 1;
    engine::Ref<engine::SceneObject> page1;
    engine::Ref<engine::SceneObject> page2;
    engine::Ref<engine::SceneObject> page3;
    engine::Ref<engine::SceneObject> mainCanvas;
    engine::Ref<engine::Button> upArrow;
    engine::Ref<engine::Button> downArrow;
    engine::Ref<engine::Button> acceptButton; // with a box collider
    engine::Ref<WorldSpaceLibrary> libraryController;
    engine::Ref<engine::TextMesh> pageText;

    void UpArrowClick();
    void DownArrowClick();
    void IAcceptClick();

    static void describe(engine::TypeBuilder<DisclaimerToggleScript>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    engine::Routine StartSequence();
    void showPage(int page);
};
