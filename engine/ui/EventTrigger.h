#pragma once
// Scene events for the pointer's enter, exit, down and up on the element it sits on, bound in scene
// data (a slider's grab and release, a button's hover look). Clicks stay with the element's own
// controls.
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/EventData.h"

namespace engine {

template <class T> class TypeBuilder;

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler {
public:
    SceneEvent<> pointerEnter;
    SceneEvent<> pointerExit;
    SceneEvent<> pointerDown;
    SceneEvent<> pointerUp;

    void onPointerEnter(PointerEventData&) override { pointerEnter.invoke(); }
    void onPointerExit(PointerEventData&) override { pointerExit.invoke(); }
    void onPointerDown(PointerEventData&) override { pointerDown.invoke(); }
    void onPointerUp(PointerEventData&) override { pointerUp.invoke(); }

    static void describe(TypeBuilder<EventTrigger>& t);
};

} // namespace engine
