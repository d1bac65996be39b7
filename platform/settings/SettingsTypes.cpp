/*
 * Registers the settings record, then the manager component that holds one in localData.
 */
#include "platform/settings/SettingsTypes.h"

#include "engine/core/TypeBuilder.h"
#include "platform/settings/SettingsManager.h"

void registerSettingsTypes() {
    engine::registerRecord<SettingsData>("SettingsData");
    engine::registerComponent<SettingsManager>("SettingsManager");
}
