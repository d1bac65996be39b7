#include "platform/phone_view/CardboardMagicWindowToggle.h"

#include "engine/core/TypeBuilder.h"

void CardboardMagicWindowToggle::SwitchStereo(bool isVR) {
    (void)isVR;
}

void CardboardMagicWindowToggle::describe(engine::TypeBuilder<CardboardMagicWindowToggle>& t) {
    t.base<engine::Component>();
    t.op("SwitchStereo", &CardboardMagicWindowToggle::SwitchStereo);
}
