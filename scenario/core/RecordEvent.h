#pragma once
// A scene event that records held in lists can carry: copies take the bound calls, not the run-time
// listeners (the engine's event is not copyable).
#include "engine/core/SceneEvent.h"
#include "engine/core/ValueTraits.h"

struct RecordEvent : engine::SceneEvent<> {
    RecordEvent() = default;
    RecordEvent(const RecordEvent& o) { calls = o.calls; }
    RecordEvent& operator=(const RecordEvent& o) {
        calls = o.calls;
        return *this;
    }
};

template <> struct engine::ValueTraits<RecordEvent> : engine::ValueTraits<engine::SceneEvent<>> {};
