/*
 * Fills an info panel with one page per image and moves its scroll view by a fixed step.
 * ChangeContent replaces the pages and resizes the container to fit them, while ScrollUp and
 * ScrollDown shift the normalized position, which runs from 0 at the bottom to 1 at the top. The
 * step is worked out once in awake.
 */
#include "scenario/observation/ScrollingContentHandler.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

namespace {
constexpr float kPageWidth = 804.0f;
constexpr float kPageHeight = 1100.0f;

// A missing object or one without a RectTransform counts as height 0, which awake turns into a
// step of 0.
float heightOf(engine::SceneObject* o) {
    engine::RectTransform* r = o ? o->rectTransform() : nullptr;
    return r ? r->rect().height : 0.0f;
}
} // namespace

void ScrollingContentHandler::awake() {
    // With a view 1100 high and a container of 4400, the step is 1100 / 4400 * 0.5 = 0.125.
    const float view = heightOf(scrollView ? &scrollView->sceneObject() : nullptr);
    const float content = heightOf(scrollingContainer.get());
    // Fixed from the authored container: later page counts do not change the step.
    distance = content > 0.0f ? view / content * 0.5f : 0.0f;
}

void ScrollingContentHandler::ChangeContent(const std::vector<std::shared_ptr<engine::Sprite>>& images) {
    engine::SceneObject* container = scrollingContainer.get();
    if (!container) {
        world().log().error("ChangeContent: " + sceneObject().name() + " has no scrollingContainer");
        return;
    }
    for (auto& child : container->children())
        world().destroy(*child);
    for (const auto& image : images) {
        engine::SceneObject* page =
            pagePrefab ? engine::instantiate(world(), *pagePrefab, container) : nullptr;
        if (!page) {
            world().log().error("ChangeContent: " + sceneObject().name() + " could not make a page");
            continue;
        }
        if (auto* picture = page->getComponent<engine::Image>()) picture->sprite = image;
    }
    if (engine::RectTransform* r = container->rectTransform()) {
        r->setSizeWithCurrentAnchors(0, kPageWidth);
        // The height follows the number of images, also when a page could not be made: three
        // images give 3300, an empty list gives 0.
        r->setSizeWithCurrentAnchors(1, kPageHeight * static_cast<float>(images.size()));
    }
}

void ScrollingContentHandler::ScrollUp() {
    engine::ScrollRect* view = scrollView.get();
    if (!view) return;
    const float p = view->verticalNormalizedPosition();
    // Stops at the top: from 0.95 a step of 0.125 would reach 1.075, so 1 is set.
    view->setVerticalNormalizedPosition(p + distance > 1.0f ? 1.0f : p + distance);
}

void ScrollingContentHandler::ScrollDown() {
    engine::ScrollRect* view = scrollView.get();
    if (!view) return;
    const float p = view->verticalNormalizedPosition();
    if (p <= 0.0f) return;
    // Stops at the bottom: from 0.05 a step of 0.125 would go below zero, so 0 is set.
    view->setVerticalNormalizedPosition(p - distance < 0.0f ? 0.0f : p - distance);
}

void ScrollingContentHandler::describe(engine::TypeBuilder<ScrollingContentHandler>& t) {
    t.base<engine::Component>();
    t.field("scrollingContainer", &ScrollingContentHandler::scrollingContainer);
    t.field("pagePrefab", &ScrollingContentHandler::pagePrefab);
    t.field("scrollView", &ScrollingContentHandler::scrollView);
    t.field("distance", &ScrollingContentHandler::distance);
    t.op("ScrollUp", &ScrollingContentHandler::ScrollUp);
    t.op("ScrollDown", &ScrollingContentHandler::ScrollDown);
}
