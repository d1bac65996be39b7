#pragma once
// The phone's screen and frame-rate state, set once when the phone views start
// (CardboardVRStateController, whose object survives scene loads), and the start-up of a scene that
// turns the device-name XR off (CardboardInitializer).
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

class CardboardVRStateController : public engine::Component {
public:
    static constexpr int kTargetFrameRate = 90;
    static void describe(engine::TypeBuilder<CardboardVRStateController>& t);

protected:
    void start() override;
};

class CardboardInitializer : public engine::Component {
public:
    static void describe(engine::TypeBuilder<CardboardInitializer>& t);

protected:
    void start() override;
};
