/*
 * Declares the dwell timer component. Callers start and stop fills, then learn of completion
 * through the event, the RadialFilled() flag or an awaited routine.
 */
#pragma once
// The scene's gaze-dwell fill: a radial ring that fills over the selection duration and raises
// OnSelectionComplete once when full.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "platform/platform_setup/PlatformHooks.h"

class MultiplatformSetup;
class VRInput;

namespace engine {
class Image;
template <class T> class TypeBuilder;
} // namespace engine

class SelectionRadial : public engine::Component, public SelectionCompleteSource {
public:
    engine::CallbackList<> OnSelectionComplete;
    engine::Ref<MultiplatformSetup> multiplatformSetup;
    float m_SelectionDuration = 2.0f;
    engine::Ref<engine::Image> m_Selection;
    engine::Ref<VRInput> m_VRInput;

    // Gives code that knows only SelectionCompleteSource the same list as OnSelectionComplete, so
    // both routes share their subscribers.
    engine::CallbackList<>& SelectionComplete() override { return OnSelectionComplete; }
    float SelectionDuration() const { return m_SelectionDuration; }
    void ActivateRadial();
    void StopRadial();
    engine::Routine WaitForSelectionRadialToFill();

    // Tells that a ring was found at start, not that a fill is running; IsFilling() tells that.
    bool IsSelectionRadialActive() const { return m_IsSelectionRadialActive; }
    bool RadialFilled() const { return m_RadialFilled; }
    bool IsFilling() const { return m_IsFilling; }

    static void describe(engine::TypeBuilder<SelectionRadial>& t);

protected:
    void start() override;

private:
    engine::Routine FillSelectionRadial();

    engine::RoutineHandle m_SelectionFillRoutine;
    bool m_IsSelectionRadialActive = false;
    // Stays true after a completed fill until the next fill or wait begins.
    bool m_RadialFilled = false;
    bool m_IsFilling = false;
};
