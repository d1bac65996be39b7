#include "platform/phone_view/PhoneViewTypes.h"

#include "engine/core/TypeBuilder.h"
#include "platform/phone_view/CardboardMagicWindowToggle.h"
#include "platform/phone_view/ReturnScript.h"

void registerPhoneViewTypes() {
    engine::registerComponent<CardboardMagicWindowToggle>("CardboardMagicWindowToggle");
    engine::registerComponent<ReturnScript>("ReturnScript");
}
