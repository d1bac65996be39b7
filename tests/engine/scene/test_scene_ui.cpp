// Scene data reaching UI classes: a button's click bound in the file, an image's sprite from a PNG.
#include "SceneTestTypes.h"

#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/render/Renderers.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(SceneUi, ButtonClickCallsBoundOperationsAndSpritesLoadFromImages) {
    engine::registerEngineTypes();
    scenetest::registerSceneTestTypes();
    fs::path dir = fs::temp_directory_path() / ("vrs-sceneui-" + std::to_string(::getpid()));
    fs::create_directories(dir / "textures");
    unsigned char px[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
    ASSERT_TRUE(stbi_write_png((dir / "textures/dot.png").c_str(), 2, 2, 4, px, 8));
    ASSERT_TRUE(atomicWrite(dir / "ui.scene.json", R"({"objects": [
        {"name": "Counter", "components": [{"type": "Test.Holder"}]},
        {"name": "Sun", "components": [{"type": "Light", "intensity": 2, "fields": {"type": "Directional"}}]},
        {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
            {"name": "Start", "rect": true, "components": [
                {"type": "Image", "sprite": {"asset": "textures/dot.png"}},
                {"type": "Button", "onClick": [
                    {"target": {"ref": "Counter"}, "op": "Test.Holder.AddCount", "arg": 2},
                    {"target": {"ref": "Canvas/Start"}, "op": "SceneObject.SetActive", "arg": false}]}]}]}]})"));
    World w;
    std::string err;
    Scene* s = loadSceneFile(w, std::make_shared<FolderSource>(dir), "ui.scene.json", "Ui", err);
    ASSERT_NE(s, nullptr) << err;
    // A field named like the reserved "type" key is set through "fields".
    auto* sun = s->find("Sun")->getComponent<Light>();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->type, LightType::Directional);
    EXPECT_FLOAT_EQ(sun->intensity, 2.0f);
    auto* image = s->find("Canvas/Start")->getComponent<Image>();
    ASSERT_TRUE(image && image->sprite && image->sprite->texture);
    EXPECT_EQ(image->sprite->texture->width(), 2);
    int heard = 0;
    auto* button = s->find("Canvas/Start")->getComponent<Button>();
    button->onClick.add([&] { ++heard; });
    w.step();
    button->press();
    EXPECT_EQ(s->find("Counter")->getComponent<scenetest::Holder>()->count, 2);
    EXPECT_FALSE(s->find("Canvas/Start")->activeSelf());
    EXPECT_EQ(heard, 1);
    fs::remove_all(dir);
}

} // namespace
