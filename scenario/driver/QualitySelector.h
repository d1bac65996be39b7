#pragma once
// The video quality choice of a module: the quality panel's buttons rewrite the clip location of
// every playback and freeze-frame phase for the chosen quality, then the scenario goes on.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
}

class DynamicScenarioBuilder;

class QualitySelector : public engine::Component {
public:
    engine::Ref<DynamicScenarioBuilder> DSB;

    // Low quality plays the locations as authored.
    void ChooseLowQuality();
    void ChooseMedQuality();
    void ChooseHighQuality();

    // The location with the suffix before the extension of its last path segment ("v/site.mp4" ->
    // "v/site_Medium.mp4"); a host name's dots are left alone. Nothing when that segment has no ".".
    static std::optional<std::string> WithSuffix(std::string_view location, std::string_view suffix);

    static void describe(engine::TypeBuilder<QualitySelector>& t);

protected:
    void start() override;

private:
    void choose(std::string_view suffix);
    // The locations as authored, by phase, taken at the first choice, so a second choice replaces
    // the first one's suffix instead of adding to it.
    std::vector<std::string> authored_;
};
