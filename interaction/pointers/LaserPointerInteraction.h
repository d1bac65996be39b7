#pragma once
// The marker on objects the controller laser can point at: over and out while a laser points at
// it, and a selected flag that holds while "Select" messages keep arriving.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
template <class T> class TypeBuilder;
} // namespace engine

namespace Veyrig {

class LaserPointerInteraction : public engine::Component {
public:
    bool isSelected = false;
    // A "Select" arrived since the last physics step.
    bool select = false;
    engine::Ref<engine::Button> button;
    engine::CallbackList<> OnOver;
    engine::CallbackList<> OnOut;

    void Over();
    void Out();
    void Select();
    bool IsOver() const { return m_IsOver; }

    static void describe(engine::TypeBuilder<LaserPointerInteraction>& t);

protected:
    void start() override;
    void fixedUpdate() override;

private:
    bool m_IsOver = false;
};

} // namespace Veyrig
