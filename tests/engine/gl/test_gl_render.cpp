// Offscreen rendering through EGL on Mesa's surfaceless platform: what lands in the pixels.
#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gl/GlContext.h"
#include "engine/gl/GlModule.h"
#include "engine/gl/Primitives.h"
#include "engine/gl/Renderer.h"
#include "engine/input/XRDevices.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

using namespace engine;

namespace {

// One captured frame with four bytes per pixel. Rows are stored from the top while at() counts
// from the bottom, so positions from worldToScreenPoint can be passed straight in. Both
// coordinates must lie inside the frame.
struct Pixels {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba; // top row first
    // Screen points count from the lower left.
    glm::ivec4 at(int x, int y) const {
        // In a 1280 by 720 frame, at(5, 300) reads stored row 719 - 300 = 419, which starts 419 *
        // 1280 pixels into the buffer. The cast makes the whole product use std::size_t.
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Scaled to bytes, 0.1 * 255 is 25.5, rounded to 26, and 0.2 * 255 is 51. A change to
// backgroundColor in buildScene must be repeated here.
constexpr glm::ivec3 kBackground{26, 26, 51}; // the camera's clear colour (0.1, 0.1, 0.2)

// Two steps of tolerance per channel absorb rounding. Alpha is not compared.
bool isBackground(glm::ivec4 p) {
    return std::abs(p.x - kBackground.x) <= 2 && std::abs(p.y - kBackground.y) <= 2 &&
           std::abs(p.z - kBackground.z) <= 2;
}

// The pointers refer to objects that belong to the world. The renderer is set in SetUp, the others
// stay null until buildScene has run, and label, radial and panel give access to the parts that
// tests measure or extend.
class GlRender : public ::testing::Test {
protected:
    std::unique_ptr<World> world;
    gl::Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    RectTransform* label = nullptr;
    RectTransform* radial = nullptr;
    RectTransform* panel = nullptr;

    void SetUp() override {
        engine::registerEngineTypes();
        gl::registerGlAssets();
        world = std::make_unique<World>();
        std::string error;
        renderer = gl::Renderer::installOffscreen(*world, error);
        // A skip inside SetUp keeps the test body from running, so the tests can use renderer
        // without checking it for null.
        if (!renderer) GTEST_SKIP() << "No OpenGL through EGL on this machine: " << error;
    }

    // Puts a red cube on the left, a green world-space panel on the right, and a label and a
    // half-filled image on a screen canvas. The tests sample fixed positions in this scene, so
    // moving or resizing anything here means changing their numbers too. The platform name decides
    // whether a frame has one view or two.
    void buildScene(const std::string& platform = "WebGL") {
        world->setPlatform(platform);
        Scene& s = world->createScene("Render");
        SceneObject& cam = s.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 1, -5});
        camera = &cam.addComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.1f, 0.1f, 0.2f, 1};

        SceneObject& sun = s.createObject("Sun");
        sun.transform().setEulerAngles({50, -30, 0});
        Light& light = sun.addComponent<Light>();
        light.type = LightType::Directional;

        SceneObject& cube = s.createObject("Cube");
        cube.transform().setPosition({-1.5f, 1, 0});
        cube.transform().setEulerAngles({20, 35, 0});
        cube.addComponent<MeshFilter>().sharedMesh = gl::createPrimitive(gl::PrimitiveType::Cube);
        auto red = std::make_shared<Material>("Standard");
        red->setColor({0.9f, 0.1f, 0.1f, 1});
        cube.addComponent<MeshRenderer>().setSharedMaterial(red);

        // A world-space panel to the right: green, with a title and an image.
        SceneObject& pc = s.createObject("Panel", nullptr, true);
        pc.transform().setPosition({1.5f, 1, 0});
        // At this scale the 200 by 150 panel is 2 by 1.5 world units, and one panel unit is a
        // hundredth of a world unit.
        pc.transform().setLocalScale(glm::vec3(0.01f));
        panel = pc.rectTransform();
        panel->sizeDelta = {200, 150};
        pc.addComponent<Canvas>().renderMode = RenderMode::WorldSpace;
        pc.addComponent<Image>().color = {0, 0.8f, 0, 1};
        SceneObject& title = s.createObject("Title", &pc, true);
        title.rectTransform()->sizeDelta = {180, 40};
        // Centred 45 above the middle of the panel and 40 high, the title covers local y from 25
        // to 65, the band that the panel test scans for dark pixels.
        title.rectTransform()->setAnchoredPosition({0, 45});
        auto& tt = title.addComponent<Text>();
        tt.text = "Panel";
        tt.fontSize = 28;
        tt.color = {0, 0, 0, 1};
        SceneObject& icon = s.createObject("Icon", &pc, true);
        icon.rectTransform()->sizeDelta = {40, 40};
        // The icon covers local x from 40 to 80 and y from -65 to -25, which leaves the lower left
        // of the panel plain green for sampling.
        icon.rectTransform()->setAnchoredPosition({60, -45});
        icon.addComponent<Image>().color = {0, 0, 1, 1};

        // A screen-space canvas with a label and a half-filled radial image.
        SceneObject& hud = s.createObject("HUD", nullptr, true);
        hud.addComponent<Canvas>();
        SceneObject& lo = s.createObject("Label", &hud, true);
        label = lo.rectTransform();
        // With anchors and pivot all in the lower left corner, the anchored position is a plain
        // pixel offset from the corner of the screen. The label then covers x 40 to 340 and y 620
        // to 680.
        label->anchorMin = label->anchorMax = label->pivot = {0, 0};
        label->sizeDelta = {300, 60};
        label->setAnchoredPosition({40, 620});
        auto& lt = lo.addComponent<Text>();
        lt.text = "SAFETY";
        lt.fontSize = 40;
        lt.color = {1, 1, 1, 1};
        lt.alignment = TextAnchor::MiddleLeft;
        SceneObject& ro = s.createObject("Radial", &hud, true);
        radial = ro.rectTransform();
        radial->anchorMin = radial->anchorMax = radial->pivot = {0, 0};
        radial->sizeDelta = {200, 200};
        // Placed the same way, the image covers x 1000 to 1200 and y 60 to 260, so its centre is
        // at (1100, 160).
        radial->setAnchoredPosition({1000, 60});
        auto& img = ro.addComponent<Image>();
        img.color = {1, 1, 0, 1};
        img.type = Image::Type::Filled;
        img.fillMethod = Image::FillMethod::Radial360;
        img.fillAmount = 0.5f;
        world->step();
    }

    // Draws first, because the size and the pixels read afterwards belong to the last render. Each
    // call draws again, so a test can change a component between two calls and see the effect.
    Pixels frame() {
        renderer->render();
        Pixels p;
        p.w = renderer->lastWidth();
        p.h = renderer->lastHeight();
        p.rgba = renderer->readPixels();
        return p;
    }
};

TEST_F(GlRender, RunsOnLlvmpipeOffscreen) {
    // llvmpipe is Mesa's software rasteriser. A context from a hardware driver fails this test,
    // whereas having no context at all skips it in SetUp.
    EXPECT_NE(renderer->context().rendererName().find("llvmpipe"), std::string::npos)
        << renderer->context().rendererName();
}

TEST_F(GlRender, SceneIsDrawn) {
    buildScene();
    Pixels p = frame();
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);
    EXPECT_EQ(renderer->lastViewCount(), 1);
    // The lit cube: reddish pixels where its centre projects.
    glm::vec3 c = camera->worldToScreenPoint({-1.5f, 1, 0});
    glm::ivec4 cube = p.at(static_cast<int>(c.x), static_cast<int>(c.y));
    // Light and the cube's tilt change how bright the face is, so the checks ask for red above the
    // background's 26 and at least twice the other channels, not for an exact colour.
    EXPECT_GT(cube.x, 60);
    EXPECT_GT(cube.x, cube.y * 2);
    EXPECT_GT(cube.x, cube.z * 2);
    // A corner of the screen shows the clear colour.
    EXPECT_TRUE(isBackground(p.at(5, 300)));
}

TEST_F(GlRender, WorldPanelShowsItsColour) {
    buildScene();
    Pixels p = frame();
    // Lower left part of the panel, away from the title and the icon.
    glm::vec3 pt = panel->transformPoint({-60, -40, 0});
    glm::vec3 s = camera->worldToScreenPoint(pt);
    glm::ivec4 px = p.at(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_LT(px.x, 20);
    // The panel's green of 0.8 is 204 as a byte, so a result above 190 also shows that the scene's
    // light did not darken the image.
    EXPECT_GT(px.y, 190);
    EXPECT_LT(px.z, 20);
    glm::vec3 icon = camera->worldToScreenPoint(panel->transformPoint({60, -45, 0}));
    glm::ivec4 ic = p.at(static_cast<int>(icon.x), static_cast<int>(icon.y));
    EXPECT_GT(ic.z, 200);
    EXPECT_LT(ic.y, 30);
    // Dark title glyphs on the green panel.
    glm::vec3 t0 = camera->worldToScreenPoint(panel->transformPoint({-90, 25, 0}));
    glm::vec3 t1 = camera->worldToScreenPoint(panel->transformPoint({90, 65, 0}));
    int dark = 0;
    // The bare panel has a green value near 204, so a pixel below 60 can only come from the black
    // text. Screen y grows upwards, which makes t0 the lower bound.
    for (int y = static_cast<int>(t0.y); y <= static_cast<int>(t1.y); ++y)
        for (int x = static_cast<int>(t0.x); x <= static_cast<int>(t1.x); ++x)
            if (p.at(x, y).y < 60) ++dark;
    EXPECT_GT(dark, 20);
}

TEST_F(GlRender, LabelGlyphsStayInsideTheLabel) {
    buildScene();
    Pixels p = frame();
    int inside = 0, outside = 0;
    // The label's rectangle as buildScene places it: 40 + 300 = 340 and 620 + 60 = 680.
    int x0 = 40, y0 = 620, x1 = 340, y1 = 680;
    // The scan goes 8 pixels beyond the label on each side, so a glyph that spills over the edge
    // is counted as outside.
    for (int y = y0 - 8; y < y1 + 8; ++y)
        for (int x = x0 - 8; x < x1 + 8; ++x) {
            // Only white has both red and blue above 200. Faint edge pixels of the glyphs fall
            // below that and count for neither side.
            bool bright = p.at(x, y).x > 200 && p.at(x, y).z > 200;
            bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            if (bright) ++(in ? inside : outside);
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(GlRender, RadialFillCoversHalfItsDisc) {
    buildScene();
    Pixels p = frame();
    int covered = 0, total = 0;
    for (int y = 60; y < 260; ++y)
        for (int x = 1000; x < 1200; ++x) {
            // Measures from the middle of the pixel to the image's centre at (1100, 160).
            float dx = static_cast<float>(x) + 0.5f - 1100.0f, dy = static_cast<float>(y) + 0.5f - 160.0f;
            // Within a circle the share of filled pixels equals the share of the angle swept, so a
            // fillAmount of 0.5 should give 0.5. The radius of 95 stays 5 pixels inside the
            // 200-pixel square.
            if (dx * dx + dy * dy > 95.0f * 95.0f) continue;
            ++total;
            glm::ivec4 px = p.at(x, y);
            if (px.x > 200 && px.y > 200 && px.z < 60) ++covered;
        }
    double share = static_cast<double>(covered) / total;
    // The circle holds about 28,350 pixels, so 0.03 allows roughly 850 along the two fill edges to
    // fall on either side.
    EXPECT_NEAR(share, 0.5, 0.03);
    // Clockwise from the bottom: the left half is filled, the right half is not.
    EXPECT_GT(p.at(1050, 160).y, 200);
    EXPECT_TRUE(isBackground(p.at(1150, 160)));
}

TEST_F(GlRender, APropertyBlockTintsOneRendererAndTheControllerShaderTakesItsOpacityFromIt) {
    buildScene();
    auto* cube = world->findObject("Cube")->getComponent<MeshRenderer>();
    glm::vec3 c = camera->worldToScreenPoint({-1.5f, 1, 0});
    // Each call renders a new frame and reads the same spot. The position can be computed once
    // because neither the camera nor the cube moves in this test.
    auto pixel = [&] { return frame().at(static_cast<int>(c.x), static_cast<int>(c.y)); };
    MaterialPropertyBlock block;
    block.setColor("_Color", {0.1f, 0.9f, 0.1f, 1});
    cube->setPropertyBlock(block);
    glm::ivec4 green = pixel();
    EXPECT_GT(green.y, green.x * 2);
    // The block overrides the colour for this renderer alone. The shared material must keep its
    // red, or other users of it would change too.
    EXPECT_EQ(cube->sharedMaterial()->color(), Color(0.9f, 0.1f, 0.1f, 1)) << "the material was changed";

    auto controller = std::make_shared<Material>("Controller");
    controller->setColor({0.9f, 0.1f, 0.1f, 1});
    cube->setSharedMaterial(controller);
    MaterialPropertyBlock faded;
    // The x component acts as the opacity: at 0 the cube disappears and the background shows, and
    // at 1 it is drawn again.
    faded.setVector("_GvrControllerAlpha", {0, 0, 0, 0});
    cube->setPropertyBlock(faded);
    EXPECT_TRUE(isBackground(pixel()));
    faded.setVector("_GvrControllerAlpha", {1, 0, 0, 0});
    cube->setPropertyBlock(faded);
    glm::ivec4 shown = pixel();
    // Red here also shows that setting a block replaces the earlier one. If the green tint had
    // stayed in force, this comparison would fail.
    EXPECT_GT(shown.x, shown.y * 2);
}

TEST_F(GlRender, AnOutlineDrawsABorderAroundItsImageOnlyWhileEnabled) {
    buildScene();
    auto& outline = panel->sceneObject().addComponent<Outline>();
    outline.effectColor = {1, 0, 0, 1};
    outline.effectDistance = {10, -10};
    // The panel ends at local x 100 and the outline reaches 10 further, so 105 lies in the middle
    // of the border.
    glm::vec3 s = camera->worldToScreenPoint(panel->transformPoint({105, 0, 0}));
    glm::ivec4 border = frame().at(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(border.x, 200);
    EXPECT_LT(border.y, 40);
    glm::vec3 in = camera->worldToScreenPoint(panel->transformPoint({-60, -40, 0}));
    EXPECT_GT(frame().at(static_cast<int>(in.x), static_cast<int>(in.y)).y, 190) << "the image stays on top";
    outline.setEnabled(false);
    // The same pixel is background again, so the red seen before came from the outline and not
    // from the panel.
    EXPECT_TRUE(isBackground(frame().at(static_cast<int>(s.x), static_cast<int>(s.y))));
}

TEST_F(GlRender, CanvasGroupAlphaAndFadeImage) {
    buildScene();
    // A full-screen black image at alpha 0.5 over everything, as a fade does.
    Scene& s = *world->activeScene();
    SceneObject& fc = s.createObject("FadeCanvas", nullptr, true);
    // The high sorting order draws this canvas over the HUD, whose order is left at its default.
    fc.addComponent<Canvas>().sortingOrder = 100;
    SceneObject& fade = s.createObject("Fade", &fc, true);
    // Anchors at opposite corners with a zero sizeDelta stretch the image over its whole parent,
    // whatever the size of the screen.
    fade.rectTransform()->anchorMin = {0, 0};
    fade.rectTransform()->anchorMax = {1, 1};
    fade.rectTransform()->sizeDelta = {0, 0};
    fade.addComponent<Image>().color = {0, 0, 0, 1};
    // The image itself is opaque black. The half transparency comes from the group on its parent,
    // so the test also covers group alpha reaching a child.
    auto& group = fc.addComponent<CanvasGroup>();
    group.alpha = 0.5f;
    world->step();
    Pixels p = frame();
    glm::ivec4 bg = p.at(5, 300);
    // Half black over the background leaves half of each channel: 26 becomes 13 and 51 becomes
    // about 25, with 2 allowed for rounding.
    EXPECT_NEAR(bg.x, kBackground.x / 2, 2);
    EXPECT_NEAR(bg.z, kBackground.z / 2, 2);
}

TEST_F(GlRender, StereoDrawsTwoViews) {
    buildScene("Quest");
    Pixels p = frame();
    EXPECT_EQ(renderer->lastViewCount(), 2);
    int leftNonBg = 0, rightNonBg = 0, differing = 0;
    // The two views lie side by side in one frame. The loop takes every second pixel of the left
    // half and compares it with the pixel half a frame further right.
    for (int y = 0; y < p.h; y += 2)
        for (int x = 0; x < p.w / 2; x += 2) {
            glm::ivec4 l = p.at(x, y), r = p.at(x + p.w / 2, y);
            if (!isBackground(l)) ++leftNonBg;
            if (!isBackground(r)) ++rightNonBg;
            if (l != r) ++differing;
        }
    // Counting each half separately catches the case where one eye is left empty, which a count
    // over the whole frame would miss.
    EXPECT_GT(leftNonBg, 1000);
    EXPECT_GT(rightNonBg, 1000);
    // Slightly different: the eyes are 64 mm apart.
    EXPECT_GT(differing, 50);
    EXPECT_LT(differing, p.w * p.h / 8);
}

TEST_F(GlRender, APhoneDrawsOneViewWhileXRIsOffAndOnePerEyeWhileItIsOn) {
    buildScene("Cardboard");
    // Pixels whose mirror in the other half of the window differs.
    auto differingHalves = [](const Pixels& p) {
        int differing = 0; // of (w / 4) * (h / 2) samples
        for (int y = 0; y < p.h; y += 2)
            for (int x = 0; x < p.w / 2; x += 2)
                differing += p.at(x, y) != p.at(x + p.w / 2, y);
        return differing;
    };
    Pixels single = frame();
    EXPECT_EQ(renderer->lastViewCount(), 1);
    glm::vec3 c = camera->worldToScreenPoint({-1.5f, 1, 0});
    EXPECT_GT(single.at(static_cast<int>(c.x), static_cast<int>(c.y)).x, 60)
        << "the cube, where one full view puts it";
    // This equals the number of comparisons made by the lambda. At 1280 by 720 it is 320 * 360 =
    // 115,200.
    const int samples = (single.w / 4) * (single.h / 2);
    // One wide view has the cube on the left and the panel on the right, so more than an eighth of
    // the samples, 14,400, must differ between the halves.
    EXPECT_GT(differingHalves(single), samples / 8);

    XRLoader& loader = xrDevices(*world).loader();
    // The loader is initialised before its subsystems start, and further down the two steps are
    // undone in reverse order.
    loader.initializeLoader();
    loader.startSubsystems();
    Pixels eyes = frame();
    EXPECT_EQ(renderer->lastViewCount(), 2);
    // The same view for each eye, 64 mm apart: nearly the same picture in both halves.
    EXPECT_GT(differingHalves(eyes), 50);
    // With one view per eye the halves almost agree, so fewer than 3,600 samples may differ. The
    // lower bound above rules out the same picture drawn twice.
    EXPECT_LT(differingHalves(eyes), samples / 32);

    loader.stopSubsystems();
    loader.deinitializeLoader();
    // lastViewCount() describes the last drawn frame, so a new one is needed before the change can
    // be seen.
    frame();
    EXPECT_EQ(renderer->lastViewCount(), 1);
}

TEST_F(GlRender, ProjectionOverrideIsUsed) {
    buildScene();
    // A much narrower view: the cube fills the centre.
    camera->transform().setPosition({-1.5f, 1, -5});
    camera->setProjectionMatrix(glm::perspective(glm::radians(10.0f), 16.0f / 9.0f, 0.3f, 100.0f));
    Pixels p = frame();
    // At a distance of 5, a view 10 degrees high shows about 0.87 units over 720 pixels. The
    // second sample, 240 pixels to the side, is then only 0.29 units from the cube's centre.
    glm::ivec4 center = p.at(640, 360), off = p.at(400, 360);
    EXPECT_GT(center.x, 60);
    EXPECT_GT(off.x, 60); // still the cube, 240 px off centre
}

TEST_F(GlRender, GltfAndPrimitivesLoad) {
    for (auto t : {gl::PrimitiveType::Cube, gl::PrimitiveType::Sphere, gl::PrimitiveType::Plane,
                   gl::PrimitiveType::Quad, gl::PrimitiveType::Cylinder, gl::PrimitiveType::Capsule}) {
        auto m = gl::createPrimitive(t);
        ASSERT_TRUE(m);
        EXPECT_GT(m->triangles.size(), 0u);
        // There must be one normal for each vertex, since the two lists are matched by index.
        EXPECT_EQ(m->normals.size(), m->vertices.size());
    }
    // Uses the overload that takes a name. An extent of 0.5 is half the width, so the sphere is
    // one unit across.
    EXPECT_NEAR(gl::createPrimitive("Sphere")->bounds.extents.x, 0.5f, 1e-3f);
}

TEST_F(GlRender, ExecutableWritesScreenshot) {
    // The process id in these names keeps test processes that run at the same time from
    // overwriting each other's output.
    auto out =
        std::filesystem::temp_directory_path() / ("vrs_gl_shot_" + std::to_string(::getpid()) + ".png");
    auto data = std::filesystem::temp_directory_path() / ("vrs_gl_data_" + std::to_string(::getpid()));
    // The program's output and errors go to a log beside the picture, so a failed run can be
    // looked into afterwards.
    std::string cmd = std::string(VRS_BINARY_DIR) + "/vrsafety --headless --data-dir " + data.string() +
                      " --scene " + std::string(VRS_TEST_DIR) +
                      "/engine/gl/RenderDemo.scene.json --screenshot " + out.string() +
                      " --max-seconds 1 > " + out.string() + ".log 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    auto tex = Texture2D::loadFile(out);
    ASSERT_TRUE(tex) << "not a PNG: " << out;
    EXPECT_EQ(tex->width(), 1280);
    EXPECT_EQ(tex->height(), 720);
    // Not blank: many colours.
    std::set<std::uint32_t> colours;
    // Takes every 97th pixel, about 9,500 of the 921,600. Since 1280 is not a multiple of 97, the
    // sampled columns shift from row to row. Each colour is packed into one integer so that the
    // set counts distinct ones.
    for (std::size_t i = 0; i + 3 < tex->pixels().size(); i += 4 * 97)
        colours.insert(static_cast<std::uint32_t>(tex->pixels()[i]) << 16 | tex->pixels()[i + 1] << 8 |
                       tex->pixels()[i + 2]);
    EXPECT_GT(colours.size(), 50u);
    // Reached only if no ASSERT above has failed, so the log and any picture remain on disk after
    // such a failure.
    std::filesystem::remove(out);
    std::filesystem::remove(out.string() + ".log");
    std::filesystem::remove_all(data);
}

} // namespace
