/*
 * Hands each demo component's type to the engine under a string equal to its class name; a further
 * component needs its own line here.
 */
#include "content/demo/DemoContentTypes.h"

#include "content/demo/ClickColorToggle.h"
#include "content/demo/FollowTraineeHead.h"
#include "content/demo/SpeechSwitch.h"
#include "content/demo/TutorialShortcut.h"
#include "engine/core/TypeBuilder.h"

void registerDemoContentTypes() {
    engine::registerComponent<ClickColorToggle>("ClickColorToggle");
    engine::registerComponent<FollowTraineeHead>("FollowTraineeHead");
    engine::registerComponent<SpeechSwitch>("SpeechSwitch");
    engine::registerComponent<TutorialShortcut>("TutorialShortcut");
}
