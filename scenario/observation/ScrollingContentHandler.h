#pragma once
// The vertical page viewer of an item's info panel: the document pages one under the other,
// scrolled by half a view per press of its up and down buttons.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class ScrollRect;
class SceneObject;
class Sprite;
struct Prefab;
} // namespace engine

class ScrollingContentHandler : public engine::Component {
public:
    engine::Ref<engine::SceneObject> scrollingContainer;
    std::shared_ptr<engine::Prefab> pagePrefab;
    engine::Ref<engine::ScrollRect> scrollView;
    float distance = 0.0f;

    void ChangeContent(const std::vector<std::shared_ptr<engine::Sprite>>& images);
    void ScrollUp();
    void ScrollDown();

    static void describe(engine::TypeBuilder<ScrollingContentHandler>& t);

protected:
    void awake() override;
};
