#pragma once
// Headless keyboards: 44 keys (or another count) in rows of the table layout, each a button with a
// text label child, and an "Image" icon child on the shift and backspace keys.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace vrs::test {

struct KeyboardScene {
    engine::World world;
    engine::Scene* scene = nullptr;

    KeyboardScene() {
        vrs::registerAllTypes();
        scene = &world.createScene("Keyboard");
        world.beginLoad();
    }
    void finish() { world.endLoad(scene->rootObjects()); }

    engine::SceneObject& object(const std::string& name, engine::SceneObject* parent = nullptr) {
        return scene->createObject(name, parent, true);
    }
    engine::Text& label(const std::string& name, const std::string& text,
                        engine::SceneObject* parent = nullptr) {
        auto& t = object(name, parent).addComponent<engine::Text>();
        t.text = text;
        return t;
    }
    // Rows of 10, 10, 10, 9 and 5 keys: the table layout (digits; top letters; mode and middle
    // letters; shift, bottom letters and backspace; the last row). More keys go to a sixth row.
    std::vector<engine::SceneObject*> keys(engine::SceneObject& root, std::size_t count = 44) {
        const std::size_t rows[] = {10, 10, 10, 9, 5};
        std::vector<engine::SceneObject*> out;
        std::size_t r = 0, inRow = 0;
        engine::SceneObject* row = &object("Row0", &root);
        for (std::size_t i = 0; i < count; ++i) {
            if (r < 5 && inRow == rows[r]) {
                ++r, inRow = 0;
                row = &object("Row" + std::to_string(r), &root);
            }
            auto& key = object("Key" + std::to_string(i), row);
            key.addComponent<engine::Image>();
            key.addComponent<engine::Button>();
            label("Label", "", &key);
            if (i == 30 || i == 38) object("Image", &key).addComponent<engine::Image>();
            out.push_back(&key);
            ++inRow;
        }
        return out;
    }
};

inline engine::Text& labelOf(engine::SceneObject& key) {
    return *key.getComponentInChildren<engine::Text>(true);
}

} // namespace vrs::test
