// The video screens offscreen: the inner sphere shows an equirectangular test frame around the viewer,
// unmirrored, ahead on +Z, unlit and centred on the eye wherever its object is; a video picture
// reaches its material or raw image only when it is new, so a texture code puts there stays.
#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gl/GlModule.h"
#include "engine/gl/Primitives.h"
#include "engine/gl/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/video/VideoPlayer.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Zones of the test frame by direction: ahead red (its green channel rising with u, so left and
// right tell apart), right green, left yellow, behind magenta, up blue, down cyan.
std::shared_ptr<Texture2D> testFrame() {
    const int w = 256, h = 128;
    auto t = std::make_shared<Texture2D>(w, h);
    t->filterMode = FilterMode::Point;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / w, v = (static_cast<float>(y) + 0.5f) / h;
            Color c{1, 0, 1, 1};
            if (v > 0.8f)
                c = {0, 0, 1, 1};
            else if (v < 0.2f)
                c = {0, 1, 1, 1};
            else if (u >= 0.375f && u < 0.625f)
                c = {1, (u - 0.375f) / 0.25f, 0, 1};
            else if (u >= 0.625f && u < 0.875f)
                c = {0, 1, 0, 1};
            else if (u >= 0.125f && u < 0.375f)
                c = {1, 1, 0, 1};
            t->setPixel(x, y, c);
        }
    t->apply();
    return t;
}

class VideoScreen : public ::testing::Test {
protected:
    std::unique_ptr<World> world;
    gl::Renderer* renderer = nullptr;
    SceneObject* camera = nullptr;

    void SetUp() override {
        registerEngineTypes();
        gl::registerGlAssets();
        world = std::make_unique<World>();
        std::string error;
        renderer = gl::Renderer::installOffscreen(*world, error);
        if (!renderer) GTEST_SKIP() << "No OpenGL through EGL on this machine: " << error;
        Screen::of(*world).width = 96;
        Screen::of(*world).height = 96;
        Scene& s = world->createScene("Screen");
        camera = &s.createObject("Main Camera");
        camera->setTag("MainCamera");
        Camera& cam = camera->addComponent<Camera>();
        cam.clearFlags = CameraClearFlags::SolidColor;
        cam.backgroundColor = {0, 0, 0, 1};
    }

    glm::ivec4 centre() {
        renderer->render();
        const auto px = renderer->readPixels();
        const int w = renderer->lastWidth(), h = renderer->lastHeight();
        return at(px, w, h, w / 2, h / 2);
    }
    static glm::ivec4 at(const std::vector<std::uint8_t>& px, int w, int h, int x, int y) {
        const std::uint8_t* p = &px[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

bool near(glm::ivec4 p, glm::ivec3 want) {
    return std::abs(p.x - want.x) <= 12 && std::abs(p.y - want.y) <= 12 && std::abs(p.z - want.z) <= 12;
}

TEST_F(VideoScreen, TheInnerSphereShowsTheFrameAroundTheViewerUnmirrored) {
    SceneObject& sphere = world->activeScene()->createObject("Sphere");
    // Off the eye on purpose: the sphere is drawn around the eye wherever its object is.
    sphere.transform().setPosition({8, -3, 2});
    sphere.transform().setLocalScale({20, 20, 20});
    sphere.addComponent<MeshFilter>().sharedMesh = gl::createPrimitive("InnerSphere");
    auto mat = std::make_shared<Material>("Unlit/Texture");
    mat->setMainTexture(testFrame());
    sphere.addComponent<MeshRenderer>().setSharedMaterial(mat);
    world->step();

    struct Look {
        glm::vec3 euler;
        glm::ivec3 colour;
        const char* what;
    };
    const Look looks[] = {{{0, 0, 0}, {255, 128, 0}, "ahead"},  {{0, 60, 0}, {0, 255, 0}, "right"},
                          {{0, -60, 0}, {255, 255, 0}, "left"}, {{0, 180, 0}, {255, 0, 255}, "behind"},
                          {{-80, 0, 0}, {0, 0, 255}, "up"},     {{80, 0, 0}, {0, 255, 255}, "down"}};
    for (const Look& l : looks) {
        camera->transform().setEulerAngles(l.euler);
        const glm::ivec4 c = centre();
        EXPECT_TRUE(near(c, l.colour)) << l.what << ": " << c.x << " " << c.y << " " << c.z;
    }
    // Ahead, the picture's u grows to the right of the view, as it does from inside a real sphere.
    camera->transform().setEulerAngles({0, 0, 0});
    renderer->render();
    const auto px = renderer->readPixels();
    const int w = renderer->lastWidth(), h = renderer->lastHeight();
    const glm::ivec4 left = at(px, w, h, w / 2 - 15, h / 2), right = at(px, w, h, w / 2 + 15, h / 2);
    EXPECT_EQ(left.x, 255);
    EXPECT_EQ(right.x, 255);
    EXPECT_LT(left.y + 40, right.y) << left.y << " " << right.y;
}

TEST_F(VideoScreen, APictureReachesItsMaterialOnlyWhenItIsNew) {
    SceneObject& screen = world->activeScene()->createObject("Screen");
    screen.transform().setPosition({0, 0, 2});
    screen.addComponent<MeshFilter>().sharedMesh = gl::createPrimitive("Quad");
    auto mat = std::make_shared<Material>("Unlit/Texture");
    screen.addComponent<MeshRenderer>().setSharedMaterial(mat);
    VideoPlayer& player = screen.addComponent<VideoPlayer>();
    player.playOnAwake = false;
    player.decodeMode = VideoDecodeMode::Exact;
    player.url = (std::filesystem::path(VRS_TEST_DIR) / "engine/video/fixtures/counter.mp4").string();
    player.prepare();
    for (int i = 0; i < 500 && !player.isPrepared(); ++i)
        world->step();
    ASSERT_TRUE(player.isPrepared());
    renderer->render();
    const std::shared_ptr<Texture2D> video = mat->mainTexture();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->width(), 160);

    // A still put there by code (the hazard game's) stays while no new picture comes.
    auto still = std::make_shared<Texture2D>(4, 4, Color{1, 0, 0, 1});
    mat->setMainTexture(still);
    player.stop();
    world->step();
    renderer->render();
    EXPECT_EQ(mat->mainTexture(), still);
    EXPECT_TRUE(near(centre(), {255, 0, 0}));
    // The next picture takes the screen back.
    player.setTime(1.0);
    world->step();
    renderer->render();
    EXPECT_EQ(mat->mainTexture(), video);
}

} // namespace
