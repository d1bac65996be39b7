/*
 * Checks which controller model and start panel a platform id activates, how the show operations
 * move animation flags and materials between three buttons, and how finishing the tutorial is
 * timed. The Tutorial rig publishes the id, wires the script to three models and six panels that
 * start inactive, ends the load and runs one frame, so a test begins with the script's start-up
 * already done. Tests then call the script's operations directly and read the result from the
 * objects, the log, or flags() and materials(), which need a chosen model.
 */
#include "ControllerFixture.h"
#include "support/AnimatorFixtures.h"

#include "engine/anim/Animator.h"
#include "engine/io/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "interaction/pointers/ControllerAnimationScript.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/PlatformHooks.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::ControllerScene;

namespace {

// Counts the fade-outs the tutorial starts.
class FadeProbe : public Component, public ScreenFade {
public:
    int fadeOuts = 0;
    // The body waits for nothing, so the fade adds no time of its own to the delay that the finish
    // test measures.
    Routine FadeOut() override {
        ++fadeOuts;
        co_return;
    }
    Routine FadeOutIn() override { co_return; }
    void FadeOutAndLoadScene(std::string) override {}
};

// Keeps one controller model's parts together, so that the same helpers work on go, quest and
// rift.
struct Model {
    SceneObject* root = nullptr;
    MeshRenderer *trigger = nullptr, *a = nullptr, *home = nullptr;
    Animator* animator = nullptr;
};

struct Tutorial {
    ControllerScene s;
    ControllerAnimationScript* script = nullptr;
    Animator* container = nullptr;
    Model go, quest, rift;
    // These have no initial value. The constructor sets each of them together with the matching
    // script field.
    SceneObject *controllerStart, *cardboardStart, *triggerMove, *wayMove, *aTutorial, *backTutorial;
    // The tests compare materials by address, so three separate objects are needed even though
    // they are created alike.
    std::shared_ptr<Material> normal = std::make_shared<Material>("Standard"),
                              selected = std::make_shared<Material>("Standard"),
                              dontSelect = std::make_shared<Material>("Standard");
    // Only the address is used here, to tell publishPlatformId who publishes the id.
    int publisher = 0;
    std::string id;

    explicit Tutorial(const std::string& platform) : id(platform) {
        // The id is published before the script exists, so it is already there when the script
        // picks its model.
        publishPlatformId(s.world, &publisher, id);
        auto& holder = s.object("Tutorial");
        container = &holder.addComponent<Animator>();
        container->controller =
            vrs::test::controllerWithParameters({{"ShowTriggerButton", AnimatorParameterType::Trigger},
                                                 {"ShowButtons", AnimatorParameterType::Trigger},
                                                 {"Depart", AnimatorParameterType::Trigger}});
        // The script's containerAnimator and currentAnimator are left unassigned on purpose of the
        // platform test, which checks that the script fills them in exactly when a model is
        // chosen.
        script = &holder.addComponent<ControllerAnimationScript>();
        go = model("Go");
        quest = model("Quest");
        rift = model("Rift");
        auto& c = *script;
        c.goController = go.root, c.goTrigger = go.trigger, c.goA = go.a, c.goHome = go.home;
        c.questController = quest.root, c.questTrigger = quest.trigger, c.questA = quest.a,
        c.questHome = quest.home;
        c.riftController = rift.root, c.riftTrigger = rift.trigger, c.riftA = rift.a, c.riftHome = rift.home;
        c.normalMaterial = normal, c.selectedMaterial = selected, c.dontSelectMaterial = dontSelect;
        // Each chained assignment stores one object in both the script and the rig, so the tests
        // look at the very panel the script switches.
        c.controllerStart = controllerStart = hidden("ControllerStart");
        c.cardboardStart = cardboardStart = hidden("CardboardStart");
        c.triggerMovementTutorial = triggerMove = hidden("TriggerMovement");
        c.wayPointMovementTutorial = wayMove = hidden("WayPointMovement");
        c.aTutorial = aTutorial = hidden("ATutorial");
        c.backButtonTutorial = backTutorial = hidden("BackTutorial");
        s.finish();
        // One frame runs before a test reads anything, so work done in the script's first frame is
        // included.
        s.world.step();
    }
    // Panels and model roots begin inactive, so one found active later must have been switched on
    // by the script.
    SceneObject* hidden(const std::string& name) {
        auto* o = &s.object(name);
        o->setActive(false);
        return o;
    }
    Model model(const std::string& name) {
        Model m;
        m.root = hidden(name);
        m.animator = &m.root->addComponent<Animator>();
        m.animator->controller =
            vrs::test::controllerWithParameters({{"AnimateTrigger", AnimatorParameterType::Bool},
                                                 {"AnimateAButton", AnimatorParameterType::Bool},
                                                 {"AnimateOculusButton", AnimatorParameterType::Bool}});
        // The button renderers get no material here. A null shared material therefore means that
        // the script has not touched the button, which the test without a model relies on.
        m.trigger = &s.object("Trigger", m.root).addComponent<MeshRenderer>();
        m.a = &s.object("A", m.root).addComponent<MeshRenderer>();
        m.home = &s.object("Home", m.root).addComponent<MeshRenderer>();
        return m;
    }
    // Returns the first model whose root is active, in the order Go, Quest, Rift, or null when the
    // platform has none. It does not notice a second active root.
    Model* chosen() {
        for (Model* m : {&go, &quest, &rift})
            if (m->root->activeSelf()) return m;
        return nullptr;
    }
    // (trigger, A, home) animation flags of the chosen model.
    std::array<bool, 3> flags() {
        // chosen() is used without a null check, so call this and materials() only on a platform
        // that has a model.
        Animator& a = *chosen()->animator;
        return {a.getBool("AnimateTrigger"), a.getBool("AnimateAButton"), a.getBool("AnimateOculusButton")};
    }
    // Returns raw pointers in the order trigger, A, home, so the result compares by identity with
    // the rig's own materials.
    std::array<Material*, 3> materials() {
        Model& m = *chosen();
        return {m.trigger->sharedMaterial().get(), m.a->sharedMaterial().get(),
                m.home->sharedMaterial().get()};
    }
};

// A row may expect neither a model nor a panel, as for SteamVR and WebGL; Cardboard gets a panel
// but no model.
struct PlatformCase {
    const char* id;
    const char* model; // activated; null for none
    bool controllerStart, cardboardStart;
};

class TutorialPlatforms : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(TutorialPlatforms, ThePlatformPicksTheModelAndTheStartPanel) {
    const PlatformCase c = GetParam();
    Tutorial t(c.id);
    Model* m = t.chosen();
    // A missing model becomes the text "none" on both sides, so a wrong choice fails with a
    // readable name and no null is dereferenced.
    EXPECT_EQ(m ? m->root->name() : std::string("none"), c.model ? c.model : "none");
    EXPECT_EQ(t.controllerStart->activeSelf(), c.controllerStart);
    EXPECT_EQ(t.cardboardStart->activeSelf(), c.cardboardStart);
    EXPECT_EQ(t.script->currentAnimator.get() != nullptr, c.model != nullptr);
    EXPECT_EQ(t.script->containerAnimator.get() != nullptr, c.model != nullptr);
    if (c.model) {
        EXPECT_EQ(t.script->currentAnimator.get(), m->animator);
        // The start shows the trigger.
        EXPECT_EQ(t.flags(), (std::array<bool, 3>{true, false, false}));
        // The trigger parameter is read like a bool: it is still set because nothing has reset it
        // since the start.
        EXPECT_TRUE(t.container->getBool("ShowTriggerButton"));
        EXPECT_EQ(t.materials(),
                  (std::array<Material*, 3>{t.selected.get(), t.normal.get(), t.normal.get()}));
    }
}

// The id doubles as the test's name, so a new row needs an id made of letters, digits or
// underscores that no other row uses.
INSTANTIATE_TEST_SUITE_P(ControllerAnimationScript, TutorialPlatforms,
                         ::testing::Values(PlatformCase{"Go", "Go", true, false},
                                           PlatformCase{"Quest", "Quest", true, false},
                                           PlatformCase{"Rift", "Rift", true, false},
                                           PlatformCase{"Cardboard", nullptr, false, true},
                                           PlatformCase{"SteamVR", nullptr, false, false},
                                           PlatformCase{"WebGL", nullptr, false, false}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(ControllerAnimationScriptTest, EachShowAnimatesItsButtonAndSelectsItWithItsMaterial) {
    Tutorial t("Quest");
    t.script->ShowAButton();
    EXPECT_EQ(t.flags(), (std::array<bool, 3>{false, true, false}));
    EXPECT_TRUE(t.container->getBool("ShowButtons"));
    EXPECT_EQ(t.materials(), (std::array<Material*, 3>{t.normal.get(), t.selected.get(), t.normal.get()}));
    // ShowAButton has already set this trigger. Without the reset, the check after ShowHomeButton
    // would pass on the old value.
    t.container->resetTrigger("ShowButtons");
    t.script->ShowHomeButton();
    EXPECT_EQ(t.flags(), (std::array<bool, 3>{false, false, true}));
    EXPECT_TRUE(t.container->getBool("ShowButtons"));
    // Home is marked with the dontSelect material where the other two buttons use selected, and A
    // goes back to normal in the same call.
    EXPECT_EQ(t.materials(), (std::array<Material*, 3>{t.normal.get(), t.normal.get(), t.dontSelect.get()}));
    t.script->Depart();
    EXPECT_TRUE(t.container->getBool("Depart"));
    EXPECT_EQ(t.materials(), (std::array<Material*, 3>{t.normal.get(), t.normal.get(), t.normal.get()}));
    // Showing a button still works after Depart, so departing does not end the script's use of the
    // model.
    t.script->ShowTriggerButton();
    EXPECT_EQ(t.flags(), (std::array<bool, 3>{true, false, false}));
}

TEST(ControllerAnimationScriptTest, WithoutAModelTheShowOperationsLogAndChangeNothing) {
    for (const char* id : {"Cardboard", "WebGL"}) {
        Tutorial t(id);
        // The capture is attached after the rig has started, and the four calls that follow supply
        // the messages looked for.
        LogCapture log(t.s.world.log());
        t.script->ShowTriggerButton();
        t.script->ShowAButton();
        t.script->ShowHomeButton();
        t.script->Depart();
        SCOPED_TRACE(id);
        EXPECT_TRUE(log.contains("ShowAButton: no controller model on this platform"));
        EXPECT_TRUE(log.contains("Depart: no controller model on this platform"));
        // The materials were never set by the rig, so null on all three models shows that no
        // operation reached a renderer, not even one of an inactive model.
        for (Model* m : {&t.go, &t.quest, &t.rift})
            EXPECT_EQ(m->trigger->sharedMaterial(), nullptr);
    }
}

TEST(ControllerAnimationScriptTest, TheTopButtonTutorialIsTheBackButtonOnGoAndTheAButtonElsewhere) {
    struct Case {
        const char* id;
        bool back;
    };
    // WebGL has no controller model and still gets the A button panel, so this choice must not
    // depend on a model being active.
    for (const Case& c :
         {Case{"Go", true}, Case{"Quest", false}, Case{"Rift", false}, Case{"WebGL", false}}) {
        Tutorial t(c.id);
        t.script->StartTopButtonTutorial();
        EXPECT_EQ(t.backTutorial->activeSelf(), c.back) << c.id;
        EXPECT_EQ(t.aTutorial->activeSelf(), !c.back) << c.id;
    }
    // The flag picks exactly one of the two movement panels. Both are checked, so activating both
    // would fail as well.
    for (bool trigger : {true, false}) {
        Tutorial t("Quest");
        t.script->usingTriggerMovement = trigger;
        t.script->StartMovementTutorial();
        EXPECT_EQ(t.triggerMove->activeSelf(), trigger);
        EXPECT_EQ(t.wayMove->activeSelf(), !trigger);
    }
}

TEST(ControllerAnimationScriptTest, FinishFadesOutAndAsksForTheModuleOnceTwoSecondsLater) {
    Tutorial t("Quest");
    auto& probe = t.s.object("Fader").addComponent<FadeProbe>();
    LogCapture log(t.s.world.log());
    // The load is observed through this message, which is logged in its place when there is no
    // scene to load.
    const char* load = "The tutorial's module has no scene to load"; // no module selected here
    const double start = t.s.world.time().time();
    t.script->FinishTutorial();
    // No frame has run since the call, so the fade must start within FinishTutorial itself.
    EXPECT_EQ(probe.fadeOuts, 1);
    t.s.world.stepSeconds(1.0);
    t.script->FinishTutorial(); // while the first runs: ignored
    EXPECT_EQ(probe.fadeOuts, 1);
    // This brings the total to 1.96 s, just short of the two seconds; the next 0.06 s takes it to
    // 2.02 s and past the moment of the load.
    t.s.world.stepSeconds(0.96);
    EXPECT_FALSE(log.contains(load));
    t.s.world.stepSeconds(0.06);
    int loads = 0;
    double at = 0;
    for (auto& e : log.entries())
        if (e.message == load) ++loads, at = e.time;
    EXPECT_EQ(loads, 1);
    // The tolerance is slightly more than one 0.02 s step, since the load can only happen on a
    // step.
    EXPECT_NEAR(at - start, 2.0, 0.021);
    // Had the second call at 1.0 s started its own run, its load would come at about 3.0 s.
    // Waiting until about 5 s would reveal it.
    t.s.world.stepSeconds(3.0);
    loads = 0;
    for (auto& e : log.entries())
        loads += e.message == load;
    EXPECT_EQ(loads, 1);
}

} // namespace
