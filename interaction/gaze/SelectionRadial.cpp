/*
 * Runs the dwell timer as a coroutine that drives the ring's fill amount frame by frame. start()
 * must find a ring before ActivateRadial() will do anything. StopRadial() cancels a fill and
 * empties the ring, while a completed run releases waiters and raises the event.
 */
#include "interaction/gaze/SelectionRadial.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "interaction/gaze/VRInput.h"
#include "platform/platform_setup/MultiplatformSetup.h"

void SelectionRadial::start() {
    multiplatformSetup = world().findFirst<MultiplatformSetup>();
    if (auto* ring = m_Selection.get()) {
        ring->fillAmount = 0.0f;
        m_IsSelectionRadialActive = true;
    }
}

void SelectionRadial::ActivateRadial() {
    if (!m_IsSelectionRadialActive || m_IsFilling) return;
    // Without a platform set-up nothing switches interaction off, so the fill may run.
    if (auto* setup = multiplatformSetup.get(); setup && !setup->interactivityEnabled) return;
    m_SelectionFillRoutine = startRoutine(FillSelectionRadial());
}

// m_RadialFilled is left alone, so a routine waiting on a cancelled fill goes on waiting until a
// later one completes.
void SelectionRadial::StopRadial() {
    if (m_SelectionFillRoutine.running()) stopRoutine(m_SelectionFillRoutine);
    if (auto* ring = m_Selection.get()) ring->fillAmount = 0.0f;
    m_IsFilling = false;
}

engine::Routine SelectionRadial::WaitForSelectionRadialToFill() {
    // Dropping the flag first makes the wait count only a fill that completes from now on.
    m_RadialFilled = false;
    co_await engine::until([this] { return m_RadialFilled; });
}

engine::Routine SelectionRadial::FillSelectionRadial() {
    m_RadialFilled = false;
    m_IsFilling = true;
    float timer = 0.0f;
    if (auto* ring = m_Selection.get()) ring->fillAmount = 0.0f;
    // With a duration of 2 s and frames of 0.5 s the ring shows 0, 0.25, 0.5 and 0.75, then 1
    // after the loop. A duration of zero skips the loop and completes at once.
    while (timer < m_SelectionDuration) {
        if (auto* ring = m_Selection.get()) ring->fillAmount = timer / m_SelectionDuration;
        timer += world().time().deltaTime();
        co_await engine::nextFrame();
    }
    if (auto* ring = m_Selection.get()) ring->fillAmount = 1.0f;
    // State is settled before the event, so a listener sees a finished fill and may call
    // ActivateRadial() again.
    m_RadialFilled = true;
    m_IsFilling = false;
    OnSelectionComplete.invoke();
}

void SelectionRadial::describe(engine::TypeBuilder<SelectionRadial>& t) {
    t.base<engine::Component>();
    t.field("m_SelectionDuration", &SelectionRadial::m_SelectionDuration);
    t.field("m_Selection", &SelectionRadial::m_Selection);
    t.field("m_VRInput", &SelectionRadial::m_VRInput);
    t.op("ActivateRadial", &SelectionRadial::ActivateRadial);
    t.op("StopRadial", &SelectionRadial::StopRadial);
}
