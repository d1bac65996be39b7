/*
 * Supplies what the engine's type layer reads about the user's settings: name tables for three
 * enumerations and the field list of the settings record. The manager in turn describes that
 * record as its single field, localData.
 */
#include "platform/settings/SettingsManager.h"

#include "engine/core/TypeBuilder.h"

// The table is a local static, built on the first call and returned by reference from then on. A
// new language needs a row here as well as an enumerator.
const std::vector<std::pair<const char*, LanguageChoice>>& engine::EnumTraits<LanguageChoice>::names() {
    static const std::vector<std::pair<const char*, LanguageChoice>> n = {
        {"NODATA", LanguageChoice::NODATA},
        {"English", LanguageChoice::English},
        {"Spanish", LanguageChoice::Spanish}};
    return n;
}

const std::vector<std::pair<const char*, ComfortSettings>>& engine::EnumTraits<ComfortSettings>::names() {
    static const std::vector<std::pair<const char*, ComfortSettings>> n = {
        {"NODATA", ComfortSettings::NODATA}};
    return n;
}

// Rows pair a name with its enumerator, such as "Medium" with 2, the size a new SettingsData
// starts with.
const std::vector<std::pair<const char*, TextSize>>& engine::EnumTraits<TextSize>::names() {
    static const std::vector<std::pair<const char*, TextSize>> n = {{"NODATA", TextSize::NODATA},
                                                                    {"Small", TextSize::Small},
                                                                    {"Medium", TextSize::Medium},
                                                                    {"Large", TextSize::Large}};
    return n;
}

// These strings are the member names the record is saved under, so changing one cuts it off from
// values already saved.
void SettingsData::describe(engine::TypeBuilder<SettingsData>& t) {
    t.field("languageChoice", &SettingsData::languageChoice);
    t.field("comfortSettings", &SettingsData::comfortSettings);
    t.field("keyboardControls", &SettingsData::keyboardControls);
    t.field("textToSpeechEnabled", &SettingsData::textToSpeechEnabled);
    t.field("textSize", &SettingsData::textSize);
    t.field("videoCaptionsEnabled", &SettingsData::videoCaptionsEnabled);
}

void SettingsManager::InitializeSceneSettings() {}

void SettingsManager::describe(engine::TypeBuilder<SettingsManager>& t) {
    t.base<engine::Component>();
    t.field("localData", &SettingsManager::localData);
    t.op("InitializeSceneSettings", &SettingsManager::InitializeSceneSettings);
}
