#pragma once
// A demo object that answers the pointers' "Click": it logs the click and swaps its colour.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneEvent.h"

namespace engine {
template <class T> class TypeBuilder;
} // namespace engine

class ClickColorToggle : public engine::Component {
public:
    engine::Color offColor{0.8f, 0.45f, 0.15f, 1.0f};
    engine::Color onColor{0.2f, 0.7f, 0.3f, 1.0f};
    bool isOn = false;
    // Raised with the new state after every click.
    engine::SceneEvent<bool> toggled;

    void Click();

    static void describe(engine::TypeBuilder<ClickColorToggle>& t);

protected:
    void start() override;

private:
    void paint();
};
