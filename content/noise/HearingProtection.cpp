/*
 * Works out how loud a noise source is for the trainee and how much the chosen hearing protection
 * takes off. HearingProtection gathers ratings into reductionAmount, through the selector methods
 * or AddNrr(); its update() turns the distance to soundSource into soundVolume and compares that
 * with 85 plus the reduction to choose colours and the injury outcome. SetSource() moves it on to
 * the second walk. SoundMeter stands apart: it takes its reading from distance alone and also
 * steers the order of the quizzes. Both get the trainee's position from DSB in start().
 */
#include "content/noise/HearingProtection.h"

#include "content/helpers/ObjectSwitch.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "interaction/cameras/WebGLCameraDrag.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace {
constexpr float kSafeLimit = 85.0f;
// Full length of both bars, which thus share one scale: a level of 87.5 fills half.
constexpr float kScale = 175.0f;
constexpr float kAmbientDistance = 5.0f;
constexpr int kDualBonus = 5;
constexpr float kMeterAtSource = 115.0f;
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

float distanceBetween(const engine::Ref<engine::SceneObject>& a, const engine::Ref<engine::SceneObject>& b) {
    return glm::distance(a->transform().position(), b->transform().position());
}
} // namespace

// Integer division drops the half: 33 gives 13, and 22 gives 7 rather than 7.5.
int HearingProtection::Derated(int nrr) {
    // A rating under 7 would make a protector that adds noise.
    return std::max(0, (nrr - 7) / 2);
}

// Takes raw ratings, with zero meaning not worn. The higher rating is derated and the other adds
// just the flat bonus: 25 and 33 give 13 + 5 = 18.
int HearingProtection::DualProtection(int muffs, int plugs) {
    if (muffs > 0 && plugs > 0) return Derated(plugs >= muffs ? plugs : muffs) + kDualBonus;
    if (muffs > 0) return Derated(muffs);
    if (plugs > 0) return Derated(plugs);
    return 0;
}

// current is an already derated total, while nrr is a raw rating. With 13 worn, adding a rating of
// 25 compares 13 with 9 and gives 18.
float HearingProtection::StackedProtection(float current, int nrr) {
    const auto d = static_cast<float>(Derated(nrr));
    // The first protector worn gives its own protection (a rating of 7 or less gave 5 dB alone).
    if (current <= 0.0f) return d;
    return (current >= d ? current : d) + kDualBonus;
}

// Rises in a straight line from ambient at 5 units to maximum at the source, with the fraction
// dropped. With ambient 60 and maximum 111, a distance of 2.5 gives 85.5 and so 85.
float HearingProtection::LevelAt(float distance, float ambient, float maximum) {
    if (distance >= kAmbientDistance) return ambient;
    return std::trunc(ambient + (kAmbientDistance - distance) / kAmbientDistance * (maximum - ambient));
}

// Without a DSB playerLocation stays empty, which makes update() return at once, and isBrowser()
// answers false.
void HearingProtection::start() {
    DSB = world().findFirst<DynamicScenarioBuilder>();
    playerLocation = DSB ? DSB->PlayerPosition : nullptr;
}

bool HearingProtection::isBrowser() const {
    return DSB && DSB->isWebGL;
}

std::string HearingProtection::suffix() const {
    return isBrowser() ? " db" : " dB";
}

engine::Text* HearingProtection::protectionText() const {
    return isBrowser() ? SSReductionLevel.get() : reductionLevel.get();
}

void HearingProtection::writeProtection(const std::string& text) {
    if (engine::Text* label = protectionText()) label->text = text;
}

// Marks the level up to which the trainee is covered, on the scale of the sound bar. No protection
// gives 85 / 175, about 0.49; a reduction of 18 gives 103 / 175, about 0.59.
void HearingProtection::setProtectionBar() {
    if (engine::Image* bar = reductionLevelFill.get())
        bar->setFillAmount((reductionAmount + kSafeLimit) / kScale);
}

// The browser panel opens through SelectPPE(), so opening it also clears earlier choices.
void HearingProtection::TurnOnUI() {
    if (isBrowser()) {
        setActiveIfSet(SSUI, true);
        SelectPPE();
    } else {
        setActiveIfSet(androidUI, true);
    }
}

// Puts the choice back to its first step, with muffs shown and plugs hidden; ContinuePPE() leads
// on from here.
void HearingProtection::SelectPPE() {
    muffsProtection = 0;
    plugsProtection = 0;
    reductionAmount = 0.0f;
    for (auto& b : SSMuffButtons)
        if (engine::SceneObject* button = b.get()) {
            button->setActive(true);
            world().log().info("Muff Button turned On " + button->name());
        }
    for (auto& b : SSPlugButtons)
        if (engine::SceneObject* button = b.get()) {
            button->setActive(true);
            world().log().info("Plug Button turned On " + button->name());
        }
    writeProtection(fmt::format("Protection: {}{}", reductionAmount, suffix()));
    setProtectionBar();
    setActiveIfSet(plugSelector, false);
    setActiveIfSet(muffSelector, true);
    setActiveIfSet(SSPPESelector, true);
}

// Stores the raw rating and recomputes from both, so a changed choice replaces the earlier one
// instead of adding to it.
void HearingProtection::MuffsChoice(int newProtection) {
    muffsProtection = newProtection;
    CalculateProtection();
}

void HearingProtection::PlugsChoice(int newProtection) {
    plugsProtection = newProtection;
    CalculateProtection();
}

// Overwrites reductionAmount, and with it any total built by AddNrr(), so the two ways of choosing
// do not mix.
void HearingProtection::CalculateProtection() {
    reductionAmount = static_cast<float>(DualProtection(muffsProtection, plugsProtection));
    writeProtection(fmt::format("Protection: {}{}", reductionAmount, suffix()));
    if (isBrowser()) setProtectionBar();
    isProtected = true;
}

// Stacks one more protector on the running total, and the label shows that total, not the gain.
// Ratings of 33 and then 25 make it 13 and then 18.
void HearingProtection::AddNrr(int additional) {
    reductionAmount = StackedProtection(reductionAmount, additional);
    writeProtection(fmt::format("+{}{}", reductionAmount, suffix()));
    isProtected = true;
}

// Moves on one step per call, a zero rating meaning not yet chosen. Without muffs it does nothing;
// with muffs alone it shows the plugs; with both it enables the camera drag, closes the selector
// and shows the warp points.
void HearingProtection::ContinuePPE() {
    if (muffsProtection == 0) return;
    if (plugsProtection == 0) {
        setActiveIfSet(plugSelector, true);
        setActiveIfSet(muffSelector, false);
        return;
    }
    if (auto* drag = world().findFirst<WebGLCameraDrag>(true)) drag->EnableClickDrag(true);
    setActiveIfSet(SSPPESelector, false);
    if (DSB) setActiveIfSet(DSB->warpPointsParent, true);
}

// Clears the stored ratings as well as the total, so that the next AddNrr() counts as the first
// protector again.
void HearingProtection::ResetNrr() {
    muffsProtection = 0;
    plugsProtection = 0;
    reductionAmount = 0.0f;
    writeProtection("Protection: 0 dB");
    if (isBrowser()) setProtectionBar();
    setActiveIfSet(plugSelector, false);
    setActiveIfSet(muffSelector, true);
    isProtected = false;
}

void HearingProtection::TurnOnFirstWalk() {
    setActiveIfSet(isBrowser() ? SSFirstWalk : firstWalk, true);
}

void HearingProtection::TurnOnSecondWalk() {
    setActiveIfSet(isBrowser() ? SSSecondWalk : secondWalk, true);
}

// A new source means the second walk. Clearing hasBeenInjured lets that walk show an outcome of
// its own even if the first one ended in an injury.
void HearingProtection::SetSource(engine::Ref<engine::SceneObject> newSource) {
    soundSource = newSource;
    OnSecondWalk = true;
    hasBeenInjured = false;
}

void HearingProtection::SetMaxVolume(int newMaxVolume) {
    soundMaxVolume = static_cast<float>(newMaxVolume);
}

void HearingProtection::SetAmbientVolume(int newAmVolume) {
    ambientVolume = static_cast<float>(newAmVolume);
}

void HearingProtection::SetProtection(bool newProtection) {
    isProtected = newProtection;
}

// hasBeenInjured acts as a latch: without it update() would switch these objects again on each
// frame while the level stays high.
void HearingProtection::showOutcome(const engine::Ref<engine::SceneObject>& safe,
                                    const engine::Ref<engine::SceneObject>& injured) {
    setActiveIfSet(safe, false);
    setActiveIfSet(injured, true);
    hasBeenInjured = true;
}

void HearingProtection::update() {
    if (!soundSource || !playerLocation) return;
    const float d = distanceBetween(soundSource, playerLocation);
    world().log().info(fmt::format("reductionAmount: {}", reductionAmount));
    soundVolume = LevelAt(d, ambientVolume, soundMaxVolume);
    if (engine::Image* bar = soundLevelFill.get()) bar->setFillAmount(soundVolume / kScale);
    const bool browser = isBrowser();
    engine::Text* level = browser ? SSSoundLevel.get() : soundLevel.get();
    // The limit itself still passes: without protection 85 is accepted and 86 is not, and with a
    // reduction of 18 the limit is 103.
    if (soundVolume > reductionAmount + kSafeLimit) {
        if (level) level->color = dangerColor;
        if (browser) {
            if (engine::Image* bar = soundLevelFill.get()) bar->color = dangerColor;
            if (engine::Image* icon = soundIcon.get()) icon->color = dangerColor;
            if (engine::Animator* a = soundIconAnimator.get()) a->setBool("SoundTrigger", true);
        }
        if (!hasBeenInjured) {
            // On the first walk a level over the limit injures whatever isProtected says; on the
            // second it injures only while isProtected is false. The danger colours show in either
            // case.
            if (!OnSecondWalk)
                showOutcome(browser ? SSSafe1 : safe1, browser ? SSInjured1 : injured1);
            else if (!isProtected)
                showOutcome(browser ? SSSafe2 : safe2, browser ? SSInjured2 : injured2);
        }
    } else if (browser) {
        // In the browser the bar, icon and animation change along with the text, so whatever the
        // danger branch sets there has to be undone here.
        if (level) level->color = kWhite;
        if (engine::Image* icon = soundIcon.get()) icon->color = kWhite;
        if (engine::Image* bar = soundLevelFill.get()) bar->color = safeColor;
        if (engine::Animator* a = soundIconAnimator.get()) a->setBool("SoundTrigger", false);
    } else if (level) {
        level->color = safeColor;
    }
    if (level) level->text = fmt::format("{} dB", soundVolume);
}

void HearingProtection::describe(engine::TypeBuilder<HearingProtection>& t) {
    using H = HearingProtection;
    t.base<engine::Component>();
    t.field("soundSource", &H::soundSource);
    t.field("soundLevel", &H::soundLevel);
    t.field("SSSoundLevel", &H::SSSoundLevel);
    t.field("reductionLevel", &H::reductionLevel);
    t.field("SSReductionLevel", &H::SSReductionLevel);
    t.field("soundLevelFill", &H::soundLevelFill);
    t.field("reductionLevelFill", &H::reductionLevelFill);
    t.field("ambientVolume", &H::ambientVolume);
    t.field("soundMaxVolume", &H::soundMaxVolume);
    t.field("soundVolume", &H::soundVolume);
    t.field("reductionAmount", &H::reductionAmount);
    t.field("safeColor", &H::safeColor);
    t.field("dangerColor", &H::dangerColor);
    t.field("firstWalk", &H::firstWalk);
    t.field("secondWalk", &H::secondWalk);
    t.field("SSFirstWalk", &H::SSFirstWalk);
    t.field("SSSecondWalk", &H::SSSecondWalk);
    t.field("safe1", &H::safe1);
    t.field("injured1", &H::injured1);
    t.field("safe2", &H::safe2);
    t.field("injured2", &H::injured2);
    t.field("SSSafe1", &H::SSSafe1);
    t.field("SSInjured1", &H::SSInjured1);
    t.field("SSSafe2", &H::SSSafe2);
    t.field("SSInjured2", &H::SSInjured2);
    t.field("androidUI", &H::androidUI);
    t.field("SSUI", &H::SSUI);
    t.field("SSPPESelector", &H::SSPPESelector);
    t.field("muffSelector", &H::muffSelector);
    t.field("plugSelector", &H::plugSelector);
    t.field("SSMuffButtons", &H::SSMuffButtons);
    t.field("SSPlugButtons", &H::SSPlugButtons);
    t.field("soundIconAnimator", &H::soundIconAnimator);
    t.field("soundIcon", &H::soundIcon);
    t.field("isProtected", &H::isProtected);
    t.field("OnSecondWalk", &H::OnSecondWalk);
    t.field("hasBeenInjured", &H::hasBeenInjured);
    t.field("muffsProtection", &H::muffsProtection);
    t.field("plugsProtection", &H::plugsProtection);
    t.op("TurnOnUI", &H::TurnOnUI);
    t.op("SelectPPE", &H::SelectPPE);
    t.op("MuffsChoice", &H::MuffsChoice);
    t.op("PlugsChoice", &H::PlugsChoice);
    t.op("CalculateProtection", &H::CalculateProtection);
    t.op("AddNrr", &H::AddNrr);
    t.op("ContinuePPE", &H::ContinuePPE);
    t.op("ResetNrr", &H::ResetNrr);
    t.op("TurnOnFirstWalk", &H::TurnOnFirstWalk);
    t.op("TurnOnSecondWalk", &H::TurnOnSecondWalk);
    t.op("SetSource", &H::SetSource);
    t.op("SetMaxVolume", &H::SetMaxVolume);
    t.op("SetAmbientVolume", &H::SetAmbientVolume);
    t.op("SetProtection", &H::SetProtection);
}

// Keeps the platform name so that MeasureSound(), which runs on every update, need not ask for it
// again.
void SoundMeter::start() {
    DSB = world().findFirst<DynamicScenarioBuilder>();
    MPS = world().findFirst<MultiplatformSetup>();
    platformString = platformId(world());
    player = DSB ? DSB->PlayerPosition : nullptr;
}

void SoundMeter::update() {
    MeasureSound();
}

void SoundMeter::MeasureSound() {
    if (!player || !soundSource) return;
    const float d = distanceBetween(player, soundSource);
    currentSoundLevel = d;
    // Halves go to the even neighbour.
    calculatedSound = std::nearbyint(kMeterAtSource - d);
    const std::string reading = fmt::format("{}", calculatedSound);
    engine::Text* out = nullptr;
    if (platformString == "WebGL")
        out = SSOutput.get();
    else if (isPhoneViewer(platformString))
        out = CardboardOutput.get();
    else if (platformString == "Rift" || platformString == "Quest" || platformString == "SteamVR")
        out = VROutput.get();
    else {
        world().log().error("Platform Not Found");
        return;
    }
    if (out) out->text = reading;
}

// The first call leads to phase 9 and sets the flag, so later calls lead to phase 12. Without a
// DSB nothing happens and the flag stays as it was.
void SoundMeter::SoundMeterQuizBranch() {
    if (!DSB) return;
    if (firstQuizDone) {
        DSB->ChangePhaseTo(12);
        world().log().info("First quiz is done, so go to 13");
    } else {
        world().log().info("Completing first quiz!");
        DSB->ChangePhaseTo(9);
        firstQuizDone = true;
    }
}

// Sets the flag without changing the phase; the next SoundMeterQuizBranch() then goes to phase 12.
void SoundMeter::SetQuizFirstDone() {
    world().log().info("First Quiz Done");
    firstQuizDone = true;
}

void SoundMeter::ToggleSoundMeter(bool active) {
    // platformString is empty until start() has run; asking directly lets the meter be toggled
    // before that.
    const std::string& id = platformString.empty() ? platformId(world()) : platformString;
    if (id == "WebGL")
        setActiveIfSet(SS_SoundMeter, active);
    else if (isPhoneViewer(id))
        setActiveIfSet(Cardboard_SoundMeter, active);
    else if (id == "Quest" || id == "Rift" || id == "SteamVR")
        setActiveIfSet(VR_SoundMeter, active);
    else
        world().log().error("Could not figure out platform");
}

// DSB, MPS, platformString and player are left out, as start() fills them.
void SoundMeter::describe(engine::TypeBuilder<SoundMeter>& t) {
    using S = SoundMeter;
    t.base<engine::Component>();
    t.field("SSOutput", &S::SSOutput);
    t.field("VROutput", &S::VROutput);
    t.field("CardboardOutput", &S::CardboardOutput);
    t.field("SS_SoundMeter", &S::SS_SoundMeter);
    t.field("VR_SoundMeter", &S::VR_SoundMeter);
    t.field("Cardboard_SoundMeter", &S::Cardboard_SoundMeter);
    t.field("soundSource", &S::soundSource);
    t.field("calculatedSound", &S::calculatedSound);
    t.field("currentSoundLevel", &S::currentSoundLevel);
    t.field("firstQuizDone", &S::firstQuizDone);
    t.op("MeasureSound", &S::MeasureSound);
    t.op("SoundMeterQuizBranch", &S::SoundMeterQuizBranch);
    t.op("SetQuizFirstDone", &S::SetQuizFirstDone);
    t.op("ToggleSoundMeter", &S::ToggleSoundMeter);
}
