#pragma once
// The input kit's diagnostic screen: the kit's platform, the controller state and readouts of the
// input manager, the last input method seen, a test button that counts its presses and the kit's
// permission errors.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
class Text;
template <class T> class TypeBuilder;
} // namespace engine

namespace Veyrig {

struct ErrorArgs;

class DemoManager : public engine::Component {
public:
    engine::Ref<engine::Text> platform;
    engine::Ref<engine::Text> status;
    engine::Ref<engine::Text> button;
    engine::Ref<engine::Text> controller;
    engine::Ref<engine::Text> touch;
    engine::Ref<engine::Text> acc;
    engine::Ref<engine::Text> rot;
    engine::Ref<engine::Text> gyro;
    engine::Ref<engine::SceneObject> btnPermission;
    int buttonPressCounter = 0;

    void ButtonTest();
    void PermissionRequest();

    static void describe(engine::TypeBuilder<DemoManager>& t);

protected:
    void start() override;
    void update() override;

private:
    void ErrorHandlder(const void* sender, const ErrorArgs& args);
    bool kitReady() const;
};

} // namespace Veyrig
