#pragma once
// The hearing-protection module: the sound level reaching the trainee from a noise source by
// distance, two walks past it (the first unprotected, the second with the ear muffs and plugs chosen
// by their noise reduction rating), and the injury outcome once the level passes 85 dB plus the
// protection.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class Animator;
class Image;
class SceneObject;
class Text;
} // namespace engine

class DynamicScenarioBuilder;
class MultiplatformSetup;

class HearingProtection : public engine::Component {
public:
    engine::Ref<engine::SceneObject> soundSource;
    engine::Ref<engine::SceneObject> playerLocation;
    engine::Ref<engine::Text> soundLevel;
    engine::Ref<engine::Text> SSSoundLevel;
    engine::Ref<engine::Text> reductionLevel;
    engine::Ref<engine::Text> SSReductionLevel;
    engine::Ref<engine::Image> soundLevelFill;
    engine::Ref<engine::Image> reductionLevelFill;
    float ambientVolume = 0.0f;
    float soundMaxVolume = 0.0f;
    float soundVolume = 0.0f;
    float reductionAmount = 0.0f;
    engine::Color safeColor{0.2f, 0.8f, 0.3f, 1.0f};
    engine::Color dangerColor{0.9f, 0.15f, 0.1f, 1.0f};
    engine::Ref<engine::SceneObject> firstWalk;
    engine::Ref<engine::SceneObject> secondWalk;
    engine::Ref<engine::SceneObject> SSFirstWalk;
    engine::Ref<engine::SceneObject> SSSecondWalk;
    engine::Ref<engine::SceneObject> safe1;
    engine::Ref<engine::SceneObject> injured1;
    engine::Ref<engine::SceneObject> safe2;
    engine::Ref<engine::SceneObject> injured2;
    engine::Ref<engine::SceneObject> SSSafe1;
    engine::Ref<engine::SceneObject> SSInjured1;
    engine::Ref<engine::SceneObject> SSSafe2;
    engine::Ref<engine::SceneObject> SSInjured2;
    engine::Ref<engine::SceneObject> androidUI;
    engine::Ref<engine::SceneObject> SSUI;
    engine::Ref<engine::SceneObject> SSPPESelector;
    engine::Ref<engine::SceneObject> muffSelector;
    engine::Ref<engine::SceneObject> plugSelector;
    std::vector<engine::Ref<engine::SceneObject>> SSMuffButtons;
    std::vector<engine::Ref<engine::SceneObject>> SSPlugButtons;
    engine::Ref<engine::Animator> soundIconAnimator;
    engine::Ref<engine::Image> soundIcon;
    engine::Ref<DynamicScenarioBuilder> DSB;
    bool isProtected = false;
    bool OnSecondWalk = false;
    bool hasBeenInjured = false;
    int muffsProtection = 0;
    int plugsProtection = 0;

    // The rating's protection in practice: (nrr - 7) / 2, whole numbers, never below 0.
    static int Derated(int nrr);
    // Muffs and plugs together: the better one derated, plus 5.
    static int DualProtection(int muffs, int plugs);
    // One more protector over what is worn.
    static float StackedProtection(float current, int nrr);
    // The level at a distance from the source: the ambient level from 5 m out, rising linearly.
    static float LevelAt(float distance, float ambient, float maximum);

    void TurnOnUI();
    void SelectPPE();
    void MuffsChoice(int newProtection);
    void PlugsChoice(int newProtection);
    void CalculateProtection();
    void AddNrr(int additional);
    void ContinuePPE();
    void ResetNrr();
    void TurnOnFirstWalk();
    void TurnOnSecondWalk();
    void SetSource(engine::Ref<engine::SceneObject> newSource);
    void SetMaxVolume(int newMaxVolume);
    void SetAmbientVolume(int newAmVolume);
    void SetProtection(bool newProtection);

    static void describe(engine::TypeBuilder<HearingProtection>& t);

protected:
    void start() override;
    void update() override;

private:
    bool isBrowser() const;
    std::string suffix() const;
    engine::Text* protectionText() const;
    void writeProtection(const std::string& text);
    void setProtectionBar();
    void showOutcome(const engine::Ref<engine::SceneObject>& safe,
                     const engine::Ref<engine::SceneObject>& injured);
};

// The plain sound meter: the reading falls by 1 dB per metre from 115 dB; branches between two quizzes.
class SoundMeter : public engine::Component {
public:
    engine::Ref<engine::Text> SSOutput;
    engine::Ref<engine::Text> VROutput;
    engine::Ref<engine::Text> CardboardOutput;
    engine::Ref<engine::SceneObject> SS_SoundMeter;
    engine::Ref<engine::SceneObject> VR_SoundMeter;
    engine::Ref<engine::SceneObject> Cardboard_SoundMeter;
    engine::Ref<engine::SceneObject> soundSource;
    float calculatedSound = 0.0f;
    // The distance to the source in metres.
    float currentSoundLevel = 0.0f;
    bool firstQuizDone = false;
    engine::Ref<DynamicScenarioBuilder> DSB;
    engine::Ref<MultiplatformSetup> MPS;
    std::string platformString;
    engine::Ref<engine::SceneObject> player;

    void MeasureSound();
    void SoundMeterQuizBranch();
    void SetQuizFirstDone();
    void ToggleSoundMeter(bool active);

    static void describe(engine::TypeBuilder<SoundMeter>& t);

protected:
    void start() override;
    void update() override;
};
