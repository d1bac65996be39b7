#pragma once
// Makes a scene object selectable by gaze and pointers: over, out, click, double-click, up and down.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
template <class T> class TypeBuilder;
} // namespace engine

class VRInteractiveItem : public engine::Component {
public:
    engine::CallbackList<> OnOver;
    engine::CallbackList<> OnOut;
    engine::CallbackList<> OnClick;
    engine::CallbackList<> OnDoubleClick;
    engine::CallbackList<> OnUp;
    engine::CallbackList<> OnDown;
    engine::Ref<engine::Button> thisButton;

    void Over();
    void Out();
    void Click();
    void DoubleClick();
    void Up();
    void Down();
    bool IsOver() const { return m_IsOver; }

    // A dwell selection already fired this object's button; the platform's dwell-to-submit click
    // that follows it for the same entry is absorbed, so one dwell gives one click.
    void NoteDwellSelection() { m_DwellClickPending = true; }
    bool DwellClickPending() const { return m_DwellClickPending; }

    static void describe(engine::TypeBuilder<VRInteractiveItem>& t);

protected:
    void awake() override;

private:
    bool m_IsOver = false;
    bool m_DwellClickPending = false;
};
