#include "UiTestSupport.h"

#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

using namespace engine;
using vrs::test::PointerRecorder;
using vrs::test::UiFixture;

namespace {

using Lines = std::vector<std::string>;

TEST(EventSystem, PointerEventsOnOverlappingButtons) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    Lines log;
    // B is the later sibling, drawn over A where they overlap (x 250..300).
    Button& a = f.button("A", c.sceneObject(), 100, 100, 200, 100);
    Button& b = f.button("B", c.sceneObject(), 250, 100, 200, 100);
    a.sceneObject().addComponent<PointerRecorder>(&log);
    b.sceneObject().addComponent<PointerRecorder>(&log);

    f.moveTo(150, 150);
    EXPECT_EQ(log, (Lines{"A:enter"}));
    EXPECT_TRUE(f.eventSystem->isPointerOverGameObject());
    log.clear();

    // Straight from A onto B: enter on the new one before exit on the old one.
    f.moveTo(275, 150);
    EXPECT_EQ(log, (Lines{"B:enter", "A:exit"}));
    log.clear();

    f.pointer->press();
    f.world.step();
    f.pointer->release();
    f.world.step();
    EXPECT_EQ(log, (Lines{"B:down", "B:up", "B:click"}));
    EXPECT_EQ(f.clicks, (Lines{"B"}));
    log.clear();

    // Off every button: exit, and the pointer is no longer over UI.
    f.moveTo(700, 600);
    EXPECT_EQ(log, (Lines{"B:exit"}));
    EXPECT_FALSE(f.eventSystem->isPointerOverGameObject());
}

TEST(EventSystem, ClickNeedsDownAndUpOnTheSameObject) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    f.button("A", c.sceneObject(), 0, 0, 100, 100);
    f.button("B", c.sceneObject(), 200, 0, 100, 100);
    f.moveTo(50, 50);
    f.pointer->press();
    f.world.step();
    f.moveTo(250, 50); // moved far: a drag of nothing, and the release is over B
    f.pointer->release();
    f.world.step();
    EXPECT_TRUE(f.clicks.empty());
    f.click(250, 50);
    EXPECT_EQ(f.clicks, (Lines{"B"}));
}

TEST(EventSystem, SortingOrderDecidesBetweenCanvases) {
    struct Case {
        int firstOrder, secondOrder;
        const char* top;
    };
    const Case cases[] = {{5, 0, "First"}, {0, 5, "Second"}, {0, 0, "Second"}, {-1, 0, "Second"}};
    for (const Case& k : cases) {
        UiFixture f;
        Canvas& first = f.canvas("C1", k.firstOrder);
        Canvas& second = f.canvas("C2", k.secondOrder);
        f.button("First", first.sceneObject(), 0, 0, 100, 100);
        f.button("Second", second.sceneObject(), 0, 0, 100, 100);
        EXPECT_EQ(f.topAt(50, 50), k.top) << k.firstOrder << " vs " << k.secondOrder;
        f.click(50, 50);
        EXPECT_EQ(f.clicks, (Lines{k.top}));
    }
}

TEST(EventSystem, NonInteractableButtonGetsNoClick) {
    struct Case {
        const char* name;
        bool buttonInteractable, groupInteractable, groupBlocks;
        Lines clicks;
    };
    const Case cases[] = {
        {"interactable", true, true, true, {"Front"}},
        {"button off", false, true, true, {}},
        {"group not interactable", true, false, true, {}},
        // A group that lets rays through hands the click to what lies below.
        {"group passes rays", true, true, false, {"Back"}},
    };
    for (const Case& k : cases) {
        UiFixture f;
        Canvas& c = f.canvas("Canvas");
        f.button("Back", c.sceneObject(), 0, 0, 200, 200);
        SceneObject& panel = f.rect("Panel", c.sceneObject(), 0, 0, 200, 200);
        auto& group = panel.addComponent<CanvasGroup>();
        group.interactable = k.groupInteractable;
        group.blocksRaycasts = k.groupBlocks;
        Button& front = f.button("Front", panel, 50, 50, 100, 100);
        front.interactable = k.buttonInteractable;
        int scenePresses = 0;
        front.onClick.add([&] { ++scenePresses; });
        f.click(100, 100);
        EXPECT_EQ(f.clicks, k.clicks) << k.name;
        // The scene-data operation respects the same rule.
        front.sceneObject().sendMessage("onClick");
        bool frontCanClick = k.buttonInteractable && k.groupInteractable;
        EXPECT_EQ(scenePresses, frontCanClick ? (k.groupBlocks ? 2 : 1) : 0) << k.name;
    }
}

TEST(EventSystem, DisabledTransitionColourOnTargetGraphic) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    Button& b = f.button("B", c.sceneObject(), 0, 0, 100, 100);
    b.colors.fadeDuration = 0.1f;
    b.colors.colorMultiplier = 1.0f;
    f.moveTo(50, 50);
    f.pointer->press();
    f.world.step();
    f.world.steps(6); // longer than the fade
    Graphic& g = *b.targetGraphic;
    EXPECT_EQ(g.tint(), b.colors.pressedColor);
    f.pointer->release();
    b.interactable = false;
    f.world.steps(10);
    EXPECT_EQ(g.tint(), b.colors.disabledColor);
}

// A 4x4 sprite whose upper-right quadrant is fully transparent.
std::shared_ptr<Sprite> cornerSprite() {
    const int w = 4, h = 4;
    unsigned char px[w * h * 4];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = px + (y * w + x) * 4;
            p[0] = 255, p[1] = 0, p[2] = 0;
            // File rows go top first: rows 0-1 are the upper half.
            p[3] = (x >= 2 && y < 2) ? 0 : 255;
        }
    std::string png;
    stbi_write_png_to_func([](void* ctx, void* data,
                              int n) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), n); },
                           &png, w, h, 4, px, w * 4);
    auto tex = std::make_shared<Texture2D>();
    EXPECT_TRUE(tex->loadImage(png));
    return Sprite::create(tex);
}

TEST(EventSystem, AlphaHitTestReadsTheSpritePixels) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    f.button("Back", c.sceneObject(), 0, 0, 400, 400);
    Button& front = f.button("Front", c.sceneObject(), 100, 100, 200, 200);
    auto& img = *front.getComponent<Image>();
    img.sprite = cornerSprite();
    struct Case {
        float threshold, x, y;
        const char* top;
    };
    const Case cases[] = {
        {0.5f, 150, 150, "Front"}, // lower left: opaque
        {0.5f, 250, 250, "Back"},  // upper right: transparent, the ray goes through
        {0.5f, 150, 250, "Front"}, // upper left: opaque
        {0.0f, 250, 250, "Front"}, // no threshold: the whole rectangle hits
        {1.5f, 150, 150, "Back"},  // above 1: nothing hits
    };
    for (const Case& k : cases) {
        img.alphaHitTestMinimumThreshold = k.threshold;
        EXPECT_EQ(f.topAt(k.x, k.y), k.top) << k.threshold << " at " << k.x << "," << k.y;
    }
    img.alphaHitTestMinimumThreshold = 0.5f;
    f.click(250, 250);
    EXPECT_EQ(f.clicks, (Lines{"Back"}));
}

class LeftHalfVeto : public Component, public ICanvasRaycastFilter {
public:
    bool isRaycastLocationValid(const glm::vec2& p, Camera*) override { return p.x >= 50; }
};

TEST(EventSystem, MasksAndFiltersClipHits) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    SceneObject& viewport = f.rect("Viewport", c.sceneObject(), 0, 0, 100, 100);
    viewport.addComponent<Mask>();
    f.button("Inner", viewport, 0, 0, 300, 100); // sticks out to the right of the mask
    EXPECT_EQ(f.topAt(80, 50), "Inner");
    EXPECT_EQ(f.topAt(150, 50), "");

    Button& vetoed = f.button("Vetoed", c.sceneObject(), 0, 200, 100, 100);
    vetoed.sceneObject().addComponent<LeftHalfVeto>();
    EXPECT_EQ(f.topAt(75, 250), "Vetoed");
    EXPECT_EQ(f.topAt(25, 250), "");

    // Raycast targets only: a label over the button that is not a target lets the hit through.
    SceneObject& label = f.rect("Label", vetoed.sceneObject(), 0, 0, 100, 100);
    label.addComponent<Image>().raycastTarget = false;
    EXPECT_EQ(f.topAt(75, 250), "Vetoed");
    label.getComponent<Image>()->raycastTarget = true;
    EXPECT_EQ(f.topAt(75, 250), "Label");
}

TEST(EventSystem, WorldSpaceCanvasThroughItsEventCamera) {
    UiFixture f;
    SceneObject& camObj = f.scene.createObject("Camera");
    auto& cam = camObj.addComponent<Camera>();
    camObj.setTag("MainCamera");
    Canvas& c = f.canvas("World");
    c.renderMode = RenderMode::WorldSpace;
    RectTransform& rt = *c.sceneObject().rectTransform();
    rt.sizeDelta = {400, 200};
    rt.setLocalScale(glm::vec3(0.01f));
    rt.setPosition({0.5f, 0.2f, 5.0f});
    rt.setEulerAngles({0, 30, 0});
    Button& b = f.button("B", c.sceneObject(), 150, 50, 100, 100);
    (void)b;
    Canvas::updateAllLayouts(f.world);
    glm::vec3 corners[4];
    b.sceneObject().rectTransform()->getWorldCorners(corners);
    glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
    glm::vec2 sp(cam.worldToScreenPoint(centre));
    f.click(sp.x, sp.y);
    EXPECT_EQ(f.clicks, (Lines{"B"}));
    // Just outside the button's first corner: no hit.
    glm::vec3 outside = corners[0] + (corners[0] - centre) * 0.1f;
    glm::vec2 so(cam.worldToScreenPoint(outside));
    EXPECT_EQ(f.topAt(so.x, so.y), "");
    // Without a camera to map points, nothing on the world canvas can be hit.
    camObj.setTag("Untagged");
    EXPECT_EQ(f.topAt(sp.x, sp.y), "");
    c.worldCamera = &cam;
    EXPECT_EQ(f.topAt(sp.x, sp.y), "B");
}

TEST(EventSystem, SubmitAndSelectionFromKeys) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    Button& a = f.button("A", c.sceneObject(), 0, 0, 100, 100);
    f.button("B", c.sceneObject(), 200, 0, 100, 100);
    f.eventSystem->setSelectedGameObject(&a.sceneObject());
    EXPECT_TRUE(a.hasSelection());
    f.keys->submit();
    f.world.step();
    EXPECT_EQ(f.clicks, (Lines{"A"}));
    // Clicking B moves the selection; clicking empty space clears it.
    f.click(250, 50);
    EXPECT_EQ(f.eventSystem->currentSelectedGameObject()->name(), "B");
    EXPECT_FALSE(a.hasSelection());
    f.click(600, 600);
    EXPECT_EQ(f.eventSystem->currentSelectedGameObject(), nullptr);
}

} // namespace
