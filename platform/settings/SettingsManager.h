#pragma once
// The user's accessibility settings and their holder, which survives scene loads; for now the record
// and what the scenario driver uses of the holder.
#include "engine/core/Component.h"
#include "engine/core/ValueTraits.h"

#include <cstdint>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
}

enum class LanguageChoice : std::int32_t { NODATA = 0, English = 1, Spanish = 2 };
enum class ComfortSettings : std::int32_t { NODATA = 0 };
enum class TextSize : std::int32_t { NODATA = 0, Small = 1, Medium = 2, Large = 3 };

// Written to the settings file by member name, enumerations as numbers.
struct SettingsData {
    LanguageChoice languageChoice = LanguageChoice::English;
    ComfortSettings comfortSettings = ComfortSettings::NODATA;
    bool keyboardControls = false;
    bool textToSpeechEnabled = false;
    TextSize textSize = TextSize::Medium;
    bool videoCaptionsEnabled = false;

    static void describe(engine::TypeBuilder<SettingsData>& t);
};

template <> struct engine::EnumTraits<LanguageChoice> {
    static constexpr bool writeNames = false;
    static const std::vector<std::pair<const char*, LanguageChoice>>& names();
};
template <> struct engine::EnumTraits<ComfortSettings> {
    static constexpr bool writeNames = false;
    static const std::vector<std::pair<const char*, ComfortSettings>>& names();
};
template <> struct engine::EnumTraits<TextSize> {
    static constexpr bool writeNames = false;
    static const std::vector<std::pair<const char*, TextSize>>& names();
};

class SettingsManager : public engine::Component {
public:
    SettingsData localData;

    // Wires the scene's settings buttons; called by the scenario driver when a module scene starts.
    void InitializeSceneSettings();

    static void describe(engine::TypeBuilder<SettingsManager>& t);
};
