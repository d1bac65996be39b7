#pragma once
// The position, duration and seek slider of a video phase's control bar.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>

namespace engine {
template <class T> class TypeBuilder;
class Image;
class Slider;
class Text;
class VideoPlayer;
} // namespace engine

class VideoModuleControls;
class VideoPhaseHost;

class VideoModuleTimeline : public engine::Component {
public:
    engine::Ref<engine::Slider> timelineSlider;
    engine::Ref<engine::Text> timelineText;
    engine::Ref<engine::Image> timelineBackingFill;
    engine::Ref<VideoPhaseHost> DSB;
    engine::Ref<engine::VideoPlayer> vidPlayer;
    engine::Ref<VideoModuleControls> vidControls;
    std::int64_t vidDuration = 0; // whole seconds
    std::string formattedDuration;
    double currentVideoTime = 0.0;
    std::string formattedPosition;
    std::int64_t tempDuration = 0;
    // The slider is held, or was let go less than 1 s ago: the clip does not drive it.
    bool currentlyScrubbing = false;

    void SetDuration();
    void OnPointerDownFunc();
    void OnPointerUpFunc();
    void ScrubTimeline();
    engine::Routine WaitToUpdateTimeline();

    // Whole minutes within the hour and whole seconds: 3725 s is "02:05".
    static std::string FormatTime(double seconds);

    static void describe(engine::TypeBuilder<VideoModuleTimeline>& t);

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void findCollaborators();
    std::int64_t lengthInWholeSeconds() const;
};
