/*
 * Claims the singleton place for the user group's holder as soon as it awakes.
 */
#include "services/accounts/LoginHolder.h"

#include "engine/core/TypeBuilder.h"
#include "engine/scene/Singleton.h"

void LoginHolder::awake() {
    engine::claimSingleton(*this);
}

void LoginHolder::describe(engine::TypeBuilder<LoginHolder>& t) {
    t.field("userGroup", &LoginHolder::userGroup);
}
