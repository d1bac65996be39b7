#include "engine/EngineTypes.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// The operations scene files name, one or more per engine module: a module left out of the entry
// point would reject every scene that uses it.
class EngineTypes : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { registerEngineTypes(); }
};

TEST_P(EngineTypes, TheEntryPointRegistersEveryModulesSceneDataNames) {
    std::string name = GetParam();
    auto dot = name.rfind('.');
    const TypeInfo* type = TypeRegistry::instance().find(name.substr(0, dot));
    ASSERT_NE(type, nullptr) << name;
    EXPECT_NE(TypeRegistry::instance().findOperation(*type, name.substr(dot + 1)), nullptr) << name;
}

INSTANTIATE_TEST_SUITE_P(Modules, EngineTypes,
                         ::testing::Values("SceneObject.SetActive", "Behaviour.enabled",
                                           "BoxCollider.enabled", "TrackedPoseDriver.enabled",
                                           "Camera.enabled", "ParticleSystem.Play", "ParticleSystem.Stop",
                                           "Button.onClick", "Animator.SetTrigger", "Animator.SetBool",
                                           "Animator.Play", "Timeline.Play", "Timeline.Pause",
                                           "AudioSource.Play", "AudioSource.Stop", "VideoPlayer.Play",
                                           "TextToSpeechVoice.Speak"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '.') c = '_';
                             return n;
                         });

} // namespace
