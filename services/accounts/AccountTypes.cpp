#include "services/accounts/AccountTypes.h"

#include "engine/core/TypeBuilder.h"
#include "services/accounts/LoginHolder.h"

void registerAccountTypes() {
    engine::registerComponent<LoginHolder>("LoginHolder");
}
