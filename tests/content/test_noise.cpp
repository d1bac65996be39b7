/*
 * Checks the hearing-protection arithmetic and the components that show it. The first two tests
 * call static functions on tables of numbers; the later ones build a scene through HearingRig or
 * MeterRig, and those about levels place the trainee's head at a chosen distance from the source
 * and run a frame, after which the displays have been rewritten. Both rigs take a platform name,
 * because the builds write to different displays. The walks depend on order: protection is chosen
 * and SetSource is called before the second approach.
 */
#include "content/noise/HearingProtection.h"

#include "ContentRig.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "support/MemorySource.h"

using namespace engine;

namespace {

TEST(HearingRules, RatingsAreDeratedAndCombinedByTheRules) {
    struct Derate {
        int nrr, expected;
    };
    // 25 gives (25 - 7) / 2 = 9. Halves are dropped, so 30 gives 11 rather than 11.5 and 8 gives
    // 0; a rating below 7 is held at 0 instead of going negative.
    for (Derate d : {Derate{25, 9}, {30, 11}, {8, 0}, {7, 0}, {33, 13}, {5, 0}, {0, 0}})
        EXPECT_EQ(HearingProtection::Derated(d.nrr), d.expected) << d.nrr;
    struct Dual {
        int muffs, plugs, expected;
    };
    // With both worn, the higher rating is derated and 5 is added: 25 and 30 give 11 + 5 = 16 in
    // either order. With one worn there is no bonus, so 25 alone stays at 9, and 0 with 0 stays at
    // 0.
    for (Dual d : {Dual{25, 0, 9}, {0, 8, 0}, {25, 30, 16}, {30, 25, 16}, {30, 30, 16}, {0, 0, 0}, {5, 0, 0}})
        EXPECT_EQ(HearingProtection::DualProtection(d.muffs, d.plugs), d.expected)
            << d.muffs << "+" << d.plugs;
    struct Stack {
        float current;
        int nrr;
        float expected;
    };
    // Stacking compares what is already there with the derated newcomer, keeps the larger and adds
    // 5: 13 and 25 give max(13, 9) + 5 = 18, 4 and 25 give 9 + 5 = 14. From 0 the newcomer counts
    // alone, so 33 gives 13.
    for (Stack s : {Stack{0, 33, 13}, {13, 25, 18}, {4, 25, 14}, {9, 9, 14}, {0, 5, 0}})
        EXPECT_FLOAT_EQ(HearingProtection::StackedProtection(s.current, s.nrr), s.expected)
            << s.current << " + " << s.nrr;
}

TEST(HearingRules, TheLevelRisesLinearlyInsideFiveMetres) {
    struct Case {
        float distance, level;
    };
    // Between 100 at the source and 70 at 5 m the level drops 6 per metre: 2 m gives 100 - 12 =
    // 88. At 4.99 m the line would be at 70.06, and the expected 70 shows that the result is a
    // whole number. From 5 m on it stays ambient.
    for (Case c : {Case{2, 88}, {4.99f, 70}, {5, 70}, {12, 70}, {0, 100}, {1, 94}, {0.5f, 97}})
        EXPECT_FLOAT_EQ(HearingProtection::LevelAt(c.distance, 70, 100), c.level) << c.distance;
}

constexpr const char* kIconController = R"({
  "parameters": [{"name": "SoundTrigger", "type": "bool"}],
  "layers": [{"name": "Base", "defaultState": "Idle", "states": [
    {"name": "Idle", "clip": {"name": "idle", "length": 1, "curves": []}}]}]
})";

// The module's displays for both builds, the two walks' outcomes and the selectors; the source 6 m
// in front of the trainee.
struct HearingRig : vrs::test::ContentRig {
    HearingProtection* hp = nullptr;
    SceneObject* source = nullptr;
    Text *level = nullptr, *ssLevel = nullptr, *protection = nullptr, *ssProtection = nullptr;
    Image *levelBar = nullptr, *protectionBar = nullptr, *icon = nullptr;
    Animator* animator = nullptr;
    SceneObject *safe1 = nullptr, *injured1 = nullptr, *safe2 = nullptr, *injured2 = nullptr;
    SceneObject *muffs = nullptr, *plugs = nullptr, *selector = nullptr, *warp = nullptr;
    vrs::test::MemorySource src;

    explicit HearingRig(const std::string& platform) : ContentRig(platform) {
        warp = &object("WarpPoints");
        warp->setActive(false);
        driver->warpPointsParent = warp;
        begin();
        source = &object("Compressor", nullptr, {0, 1.6f, 6});
        SceneObject& ui = object("UI", nullptr, glm::vec3(0), true);
        level = &label("Level", &ui);
        ssLevel = &label("SSLevel", &ui);
        protection = &label("Protection", &ui);
        ssProtection = &label("SSProtection", &ui);
        levelBar = &object("LevelBar", &ui, glm::vec3(0), true).addComponent<Image>();
        protectionBar = &object("ProtectionBar", &ui, glm::vec3(0), true).addComponent<Image>();
        icon = &object("Icon", &ui, glm::vec3(0), true).addComponent<Image>();
        animator = &icon->sceneObject().addComponent<Animator>();
        ReadContext ctx;
        animator->controller = parseAnimatorController(Json::parse(kIconController), src, "icon", ctx);
        hp = &object("Hearing").addComponent<HearingProtection>();
        hp->soundSource = source;
        hp->soundLevel = level;
        hp->SSSoundLevel = ssLevel;
        hp->reductionLevel = protection;
        hp->SSReductionLevel = ssProtection;
        hp->soundLevelFill = levelBar;
        hp->reductionLevelFill = protectionBar;
        hp->soundIcon = icon;
        hp->soundIconAnimator = animator;
        hp->ambientVolume = 70;
        hp->soundMaxVolume = 100;
        const bool browser = platform == "WebGL";
        // Pointers to members let one loop fill either set of fields. The names double as a
        // switch: rfind with position 0 matches a prefix, so the Safe displays start shown and the
        // Injured ones hidden.
        for (auto [field, name] : {std::pair{&HearingProtection::safe1, "Safe1"},
                                   {&HearingProtection::injured1, "Injured1"},
                                   {&HearingProtection::safe2, "Safe2"},
                                   {&HearingProtection::injured2, "Injured2"}}) {
            SceneObject& o = object(name, &ui);
            o.setActive(std::string(name).rfind("Safe", 0) == 0);
            // The outcome displays of this build; the other build's stay unset.
            (browser ? hp->*(ssFieldFor(field)) : hp->*field) = &o;
        }
        safe1 = (browser ? hp->SSSafe1 : hp->safe1).get();
        injured1 = (browser ? hp->SSInjured1 : hp->injured1).get();
        safe2 = (browser ? hp->SSSafe2 : hp->safe2).get();
        injured2 = (browser ? hp->SSInjured2 : hp->injured2).get();
        muffs = &object("Muffs", &ui);
        plugs = &object("Plugs", &ui);
        selector = &object("Selector", &ui);
        hp->muffSelector = muffs;
        hp->plugSelector = plugs;
        hp->SSPPESelector = selector;
        for (int i = 0; i < 2; ++i) {
            SceneObject& m = object("Muff" + std::to_string(i), muffs);
            SceneObject& p = object("Plug" + std::to_string(i), plugs);
            m.setActive(false);
            p.setActive(false);
            hp->SSMuffButtons.emplace_back(&m);
            hp->SSPlugButtons.emplace_back(&p);
        }
        finishAndStep();
    }

    // Pairs an outcome field with its browser twin. A field that is not one of the first three
    // falls through to SSInjured2, so callers may pass just the four outcome fields.
    static engine::Ref<SceneObject> HearingProtection::*
    ssFieldFor(engine::Ref<SceneObject> HearingProtection::*f) {
        if (f == &HearingProtection::safe1) return &HearingProtection::SSSafe1;
        if (f == &HearingProtection::injured1) return &HearingProtection::SSInjured1;
        if (f == &HearingProtection::safe2) return &HearingProtection::SSSafe2;
        return &HearingProtection::SSInjured2;
    }
    // Puts the trainee's head that far from the source and lets a frame run.
    void standAt(float metres) {
        // Keeps the head level with the source and shifts it along z, so the distance is exactly
        // metres: 2 puts it at z = 4. The step after it is needed, since the displays follow the
        // new position when a frame runs.
        head->transform().setPosition(source->transform().position() - glm::vec3(0, 0, metres));
        world.step();
    }
};

TEST(HearingProtectionTest, TheProtectionTextCarriesThePlatformsUnitAndTheBarTheDangerLimit) {
    for (const char* platform : {"WebGL", "Quest"}) {
        SCOPED_TRACE(platform);
        const bool browser = std::string(platform) == "WebGL";
        HearingRig r(platform);
        Text* used = browser ? r.ssProtection : r.protection;
        const std::string unit = browser ? " db" : " dB";
        r.hp->MuffsChoice(25);
        EXPECT_EQ(used->text, "Protection: 9" + unit);
        EXPECT_TRUE(r.hp->isProtected);
        // The limit is 85 plus the protection of 9, shown on a scale of 175: 94 / 175. Outside the
        // browser the bar is expected to be full.
        EXPECT_NEAR(r.protectionBar->fillAmount, browser ? 94.0f / 175.0f : 1.0f, 1e-6f);
        r.hp->PlugsChoice(30);
        EXPECT_EQ(used->text, "Protection: 16" + unit);
        r.hp->ResetNrr();
        // ResetNrr writes dB on both platforms, unlike the other texts, so the unit variable is
        // not used.
        EXPECT_EQ(used->text, "Protection: 0 dB");
        EXPECT_FALSE(r.hp->isProtected);
        // AddNrr shows the running total, not the step: 33 adds 13, then 25 gives max(13, 9) + 5 =
        // 18.
        r.hp->AddNrr(33);
        EXPECT_EQ(used->text, "+13" + unit);
        r.hp->AddNrr(25);
        EXPECT_EQ(used->text, "+18" + unit);
        EXPECT_FLOAT_EQ(r.hp->reductionAmount, 18.0f);
        r.hp->MuffsChoice(0);
        r.hp->PlugsChoice(0);
        EXPECT_EQ(used->text, "Protection: 0" + unit); // neither: no protection, never less
    }
}

TEST(HearingProtectionTest, ChoosingMuffsThenPlugsOpensTheWalk) {
    HearingRig r("WebGL");
    r.hp->TurnOnUI();
    EXPECT_TRUE(r.logged("Muff Button turned On Muff0"));
    EXPECT_TRUE(r.logged("Plug Button turned On Plug1"));
    EXPECT_TRUE(r.muffs->activeSelf());
    EXPECT_FALSE(r.plugs->activeSelf());
    EXPECT_EQ(r.ssProtection->text, "Protection: 0 db");
    r.hp->ContinuePPE(); // nothing chosen yet
    EXPECT_TRUE(r.muffs->activeSelf());
    r.hp->MuffsChoice(25);
    r.hp->ContinuePPE();
    EXPECT_TRUE(r.plugs->activeSelf());
    EXPECT_FALSE(r.muffs->activeSelf());
    r.hp->PlugsChoice(30);
    r.hp->ContinuePPE();
    EXPECT_FALSE(r.selector->activeSelf());
    EXPECT_TRUE(r.warp->activeSelf());
    r.hp->ResetNrr();
    EXPECT_TRUE(r.muffs->activeSelf());
    EXPECT_FALSE(r.plugs->activeSelf());
}

TEST(HearingProtectionTest, EachWalkShowsItsInjuryOnceAndAProtectedSecondWalkNone) {
    struct Case {
        const char* name;
        int muffs;          // protection chosen before the second walk (0: none)
        bool secondInjured; // walk 2 shows its injury
    };
    for (const Case c : {Case{"unprotected second walk", 0, true}, {"protected second walk", 25, false}}) {
        for (const char* platform : {"WebGL", "Cardboard"}) {
            SCOPED_TRACE(std::string(c.name) + " " + platform);
            const bool browser = std::string(platform) == "WebGL";
            HearingRig r(platform);
            Text* level = browser ? r.ssLevel : r.level;
            r.standAt(6);
            EXPECT_EQ(level->text, "70 dB");
            EXPECT_FALSE(r.injured1->activeSelf());
            // Without protection a level above 85 is dangerous; 88 at 2 m crosses it and swaps the
            // safe display for the injury.
            r.standAt(2);
            EXPECT_EQ(level->text, "88 dB");
            EXPECT_EQ(level->color, r.hp->dangerColor);
            EXPECT_TRUE(r.injured1->activeSelf());
            EXPECT_FALSE(r.safe1->activeSelf());
            EXPECT_NEAR(r.levelBar->fillAmount, 88.0f / 175.0f, 1e-6f);
            if (browser) {
                EXPECT_EQ(r.levelBar->color, r.hp->dangerColor);
                EXPECT_EQ(r.icon->color, r.hp->dangerColor);
                EXPECT_TRUE(r.animator->getBool("SoundTrigger"));
            }
            // Out and back in: the outcome is shown once per walk.
            r.injured1->setActive(false);
            // The injury was switched off by hand, so if the next approach showed it again the
            // check after standAt(1) would see it, although 94 dB is dangerous too.
            r.standAt(6);
            EXPECT_EQ(level->color, browser ? Color(1, 1, 1, 1) : r.hp->safeColor);
            if (browser) {
                EXPECT_EQ(r.levelBar->color, r.hp->safeColor);
                EXPECT_FALSE(r.animator->getBool("SoundTrigger"));
            }
            r.standAt(1);
            EXPECT_FALSE(r.injured1->activeSelf());

            r.standAt(6);
            if (c.muffs > 0) r.hp->MuffsChoice(c.muffs);
            // The call marks the second walk even though the source is the same object, so later
            // outcomes go to safe2 and injured2.
            r.hp->SetSource(r.source);
            EXPECT_TRUE(r.hp->OnSecondWalk);
            r.standAt(0.5f); // 97 dB: beyond 85 + 9 as well
            EXPECT_EQ(level->text, "97 dB");
            EXPECT_EQ(level->color, r.hp->dangerColor);
            // The text turns to the danger colour in both cases, because 97 is above 94 too, yet
            // the protected walk shows no injury: the outcome follows whether protection was
            // chosen, not the raised limit.
            EXPECT_EQ(r.injured2->activeSelf(), c.secondInjured);
            EXPECT_EQ(r.safe2->activeSelf(), !c.secondInjured);
            EXPECT_FALSE(r.injured1->activeSelf());
        }
    }
}

TEST(HearingProtectionTest, ProtectionRaisesTheLevelThatCountsAsDangerous) {
    HearingRig r("Quest");
    // Muffs of 25 lift the limit from 85 to 94. The comparison is strict, so a reading of exactly
    // 94 keeps the safe colour; without the muffs it would be dangerous.
    r.hp->MuffsChoice(25);
    r.hp->SetSource(r.source);
    r.standAt(1); // 94 dB: not above 85 + 9
    EXPECT_EQ(r.level->text, "94 dB");
    EXPECT_EQ(r.level->color, r.hp->safeColor);
    EXPECT_TRUE(r.logged("reductionAmount: 9"));
}

// ---- the sound meter ------------------------------------------------------------------------

struct MeterRig : vrs::test::ContentRig {
    SoundMeter* meter = nullptr;
    SceneObject* source = nullptr;
    Text *ss = nullptr, *vr = nullptr, *phone = nullptr;
    SceneObject *ssMeter = nullptr, *vrMeter = nullptr, *phoneMeter = nullptr;

    explicit MeterRig(const std::string& platform) : ContentRig(platform, 7, 14) {
        begin();
        source = &object("Saw", nullptr, {0, 1.6f, 10});
        ssMeter = &object("SSMeter");
        vrMeter = &object("VRMeter");
        phoneMeter = &object("PhoneMeter");
        // The meters start off while the outputs stand outside them as separate objects, so
        // readings can be checked without switching a meter on.
        for (SceneObject* m : {ssMeter, vrMeter, phoneMeter})
            m->setActive(false);
        ss = &label("SSOut");
        vr = &label("VROut");
        phone = &label("PhoneOut");
        meter = &object("Meter").addComponent<SoundMeter>();
        meter->SSOutput = ss;
        meter->VROutput = vr;
        meter->CardboardOutput = phone;
        meter->SS_SoundMeter = ssMeter;
        meter->VR_SoundMeter = vrMeter;
        meter->Cardboard_SoundMeter = phoneMeter;
        meter->soundSource = source;
        finishAndStep();
    }
    void standAt(float metres) {
        head->transform().setPosition(source->transform().position() - glm::vec3(metres, 0, 0));
        world.step();
    }
};

TEST(SoundMeterTest, TheReadingFallsAMetreADecibelAndHalvesGoToTheEvenNeighbour) {
    struct Case {
        const char* platform;
        Text* MeterRig::*out;
    };
    const Case cases[] = {{"WebGL", &MeterRig::ss},  {"Cardboard", &MeterRig::phone},
                          {"iOS", &MeterRig::phone}, {"Quest", &MeterRig::vr},
                          {"Rift", &MeterRig::vr},   {"SteamVR", &MeterRig::vr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        MeterRig r(c.platform);
        Text* out = r.*(c.out);
        struct Reading {
            float metres;
            const char* text;
        };
        // The reading is 115 minus the distance, rounded to the nearest whole number with ties to
        // even: 2.5 gives 112.5 and 3.5 gives 111.5, and both become 112. 7.25 gives 107.75, so
        // 108.
        for (Reading at :
             {Reading{2.5f, "112"}, {3.5f, "112"}, {1.0f, "114"}, {0.0f, "115"}, {7.25f, "108"}}) {
            r.standAt(at.metres);
            EXPECT_EQ(out->text, at.text) << at.metres;
            // In spite of its name the field holds the distance in metres, not the decibels shown.
            EXPECT_FLOAT_EQ(r.meter->currentSoundLevel, at.metres);
        }
        for (Text* other : {r.ss, r.vr, r.phone}) {
            if (other == out) continue;
            EXPECT_EQ(other->text, "");
        }
    }
}

TEST(SoundMeterTest, OnTheGoNothingIsWrittenAndEveryFrameLogsTheMissingPlatform) {
    MeterRig r("Go");
    // Clears what was logged during set-up; standAt runs one frame and steps(2) two more, which
    // makes the three entries counted below.
    r.log.clear();
    r.standAt(2.5f);
    r.world.steps(2);
    EXPECT_EQ(r.log.count("Platform Not Found"), 3u);
    for (Text* t : {r.ss, r.vr, r.phone})
        EXPECT_EQ(t->text, "");
    r.meter->ToggleSoundMeter(true);
    EXPECT_TRUE(r.logged("Could not figure out platform"));
}

TEST(SoundMeterTest, TheBranchLeadsToTheFirstQuizThenTheSecond) {
    MeterRig r("WebGL");
    // The first call goes to phase index 9 and sets firstQuizDone; that flag sends the next call
    // to 12. The log names 13 there while the driver's index reads 12.
    r.meter->SoundMeterQuizBranch();
    EXPECT_TRUE(r.logged("Completing first quiz!"));
    EXPECT_EQ(r.driver->currentPhaseIndex, 9);
    EXPECT_TRUE(r.meter->firstQuizDone);
    r.meter->SoundMeterQuizBranch();
    EXPECT_TRUE(r.logged("First quiz is done, so go to 13"));
    EXPECT_EQ(r.driver->currentPhaseIndex, 12);

    MeterRig other("WebGL");
    other.meter->SetQuizFirstDone();
    EXPECT_TRUE(other.logged("First Quiz Done"));
    other.meter->SoundMeterQuizBranch();
    EXPECT_EQ(other.driver->currentPhaseIndex, 12);
}

TEST(SoundMeterTest, ThePlatformsMeterIsTheOneSwitched) {
    struct Case {
        const char* platform;
        SceneObject* MeterRig::*meter;
    };
    for (const Case& c : {Case{"WebGL", &MeterRig::ssMeter},
                          {"Cardboard", &MeterRig::phoneMeter},
                          {"iOS", &MeterRig::phoneMeter},
                          {"Quest", &MeterRig::vrMeter},
                          {"Rift", &MeterRig::vrMeter},
                          {"SteamVR", &MeterRig::vrMeter}}) {
        SCOPED_TRACE(c.platform);
        MeterRig r(c.platform);
        r.meter->ToggleSoundMeter(true);
        // The two other meters must stay off, so switching all of them on would fail here.
        for (SceneObject* m : {r.ssMeter, r.vrMeter, r.phoneMeter})
            EXPECT_EQ(m->activeSelf(), m == r.*(c.meter)) << m->name();
        r.meter->ToggleSoundMeter(false);
        EXPECT_FALSE((r.*(c.meter))->activeSelf());
    }
}

} // namespace
