/*
 * Places a detector, a trainee's head or a walking body at known distances and checks the
 * readings, volumes and warnings that follow. The air reader takes a reading at start and again
 * when the warp controller reports travel, while the propane label follows the head on each world
 * step tried here. The proximity warning depends on time instead: a new entry into the zone
 * extends how long it stays up.
 */
#include "content/proximity/HazardReaders.h"

#include "ContentRig.h"
#include "engine/ui/Canvas.h"
#include "interaction/locomotion/WarpController.h"

using namespace engine;

namespace {

// The detector on the rig, the gas source ahead, the display with its background, and the scene's
// warp controller whose glides refresh it.
struct ReaderRig : vrs::test::ContentRig {
    AirReader* air = nullptr;
    SceneObject* source = nullptr;
    SceneObject* reader = nullptr;
    Text* text = nullptr;
    Image* background = nullptr;
    WarpController* warp = nullptr;

    // The tank stands at z 30 and the reader startDistance in front of it, so the first reading,
    // taken while the world starts, is already for that distance.
    explicit ReaderRig(float startDistance) : ContentRig("Cardboard") {
        warp = &object("WarpController").addComponent<WarpController>();
        begin();
        source = &object("Tank", nullptr, {0, 1, 30});
        reader = &object("Reader", rig, {0, 1, 30 - startDistance});
        SceneObject& display = object("Display", nullptr, glm::vec3(0), true);
        background = &display.addComponent<Image>();
        text = &label("LEL", &display);
        air = &object("Air").addComponent<AirReader>();
        air->toxicSource = source;
        air->reader = reader;
        air->LEL_Text = text;
        // Green to red with the alpha falling from 1 to 0.5, so that each fraction has a colour of
        // its own and a wrong position on the gradient shows.
        air->readingGradient.colorKeys = {{{0, 1, 0, 1}, 0.0f}, {{1, 0, 0, 1}, 1.0f}};
        air->readingGradient.alphaKeys = {{1.0f, 0.0f}, {0.5f, 1.0f}};
        finishAndStep();
    }
    // Moves the reader without refreshing the display. A test has to invoke IsTraveling to get a
    // new reading.
    void placeReader(float distance) { reader->transform().setPosition({0, 1, 30 - distance}); }
};

// The expected values follow 6.0 * (1 - distance / 20), held at zero beyond 20. A distance of 5
// gives a fraction of 0.75 and 4.5 ppm, and 35 gives 0.0 rather than a negative number.
TEST(AirReaderTest, TheReadingFallsLinearlyToNothingAtTheDetectionRange) {
    struct Case {
        float distance;
        const char* text;
        float fraction;
    };
    for (const Case& c : {Case{0, "LEL\r\n6.0 ppm", 1.0f},
                          {10, "LEL\r\n3.0 ppm", 0.5f},
                          {5, "LEL\r\n4.5 ppm", 0.75f},
                          {20, "LEL\r\n0.0 ppm", 0.0f},
                          {35, "LEL\r\n0.0 ppm", 0.0f}}) {
        SCOPED_TRACE(c.distance);
        ReaderRig r(c.distance);
        EXPECT_EQ(r.text->text, c.text);
        // The gradient worked out by hand: a fraction of 0.75 gives red 0.75, green 0.25 and alpha
        // 0.625.
        const Color expected{c.fraction, 1 - c.fraction, 0, 1 - 0.5f * c.fraction};
        EXPECT_LT(glm::distance(r.background->color, expected), 1e-5f);
    }
}

TEST(AirReaderTest, TheDisplayIsRefreshedOnGlidesOnly) {
    ReaderRig r(20);
    r.placeReader(10);
    r.world.steps(10);
    EXPECT_EQ(r.text->text, "LEL\r\n0.0 ppm"); // a reader that never glides keeps its first reading
    // Fired by hand in place of a real glide. The display changes within the call, with no step in
    // between.
    r.warp->IsTraveling.invoke();
    EXPECT_EQ(r.text->text, "LEL\r\n3.0 ppm");
    r.placeReader(0);
    r.warp->IsTraveling.invoke();
    EXPECT_EQ(r.text->text, "LEL\r\n6.0 ppm");
}

TEST(AirReaderTest, ARangeThatIsNotPositiveIsRejected) {
    for (float range : {0.0f, -5.0f}) {
        vrs::test::ContentRig r("WebGL");
        r.begin();
        auto& air = r.object("Air").addComponent<AirReader>();
        // One object serves as both ends and no text is given, so the range is the one field left
        // to report.
        air.toxicSource = air.reader = &r.object("Here");
        air.detectionRange = range;
        auto faults = r.finish();
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].field, "detectionRange");
    }
}

struct PropaneRig : vrs::test::ContentRig {
    PropaneAccessoryScript* propane = nullptr;
    SceneObject* ui = nullptr;
    CanvasGroup* group = nullptr;
    AudioSource *heart = nullptr, *leak = nullptr;

    // Player is left unset. The first check of the test below finds the head in it, so the script
    // looks it up while the world starts.
    PropaneRig() : ContentRig("Quest") {
        begin();
        ui = &object("Label", nullptr, {0, 1.6f, 20}, true);
        group = &ui->addComponent<CanvasGroup>();
        SceneObject& sounds = object("Sounds");
        heart = &sounds.addComponent<AudioSource>();
        leak = &sounds.addComponent<AudioSource>();
        propane = &object("Propane").addComponent<PropaneAccessoryScript>();
        propane->UI = ui;
        propane->DynamicScript = driver;
        propane->Heartbeat = heart;
        propane->Leaking = leak;
        propane->UIHolder = group;
        finishAndStep();
    }
    // Keeps the head at the label's height of 1.6, so the straight distance equals the difference
    // in z. The step lets the script recompute its values.
    void standAt(float distance) {
        head->transform().setPosition({0, 1.6f, 20 - distance});
        world.step();
    }
};

TEST(PropaneTest, TheLabelAndBothSoundsRiseAsTheTraineeComesNear) {
    PropaneRig r;
    EXPECT_EQ(r.propane->Player.get(), r.head);
    struct Case {
        float distance, alpha, leak, heart;
    };
    // The leak volume follows 1 - distance / 15 and the heartbeat (6 - distance) / 15, both held
    // at zero. At 4 that gives 0.7333 and 0.1333. The distances go up and down, so a value that
    // could only rise would fail.
    for (Case c : {Case{2, 1.0f, 0.8667f, 0.2667f},
                   {8, 0.5f, 0.4667f, 0.0f},
                   {4, 1.0f, 0.7333f, 0.1333f},
                   {13, 0.0f, 0.1333f, 0.0f},
                   {15, 0, 0, 0},
                   {40, 0, 0, 0}}) {
        SCOPED_TRACE(c.distance);
        r.standAt(c.distance);
        EXPECT_NEAR(r.group->alpha, c.alpha, 1e-3f);
        EXPECT_NEAR(r.leak->volume, c.leak, 1e-3f);
        EXPECT_NEAR(r.heart->volume, c.heart, 1e-3f);
    }
    // Level with the label but off to its side, so the label has to turn to face the head. The
    // limit of 0.9999 allows under one degree.
    r.head->transform().setPosition({6, 1.6f, 20});
    r.world.step();
    const glm::vec3 toward = glm::normalize(r.head->transform().position() - r.ui->transform().position());
    EXPECT_GT(glm::dot(r.ui->transform().forward(), toward), 0.9999f);
}

// The first entry alone would end the warning at 3 seconds. The second comes at about 2, which
// moves the end to about 5, so the checks at 4.96 and 5.04 bracket the new end.
TEST(ProximityWarningTest, EntriesTwoSecondsApartKeepTheWarningUpUntilThreeSecondsAfterTheLast) {
    vrs::test::ContentRig r;
    r.begin();
    SceneObject& text = r.object("Warning");
    SceneObject& zone = r.object("Zone", nullptr, {0, 0, 10});
    auto& box = zone.addComponent<BoxCollider>();
    box.setSize({2, 2, 2});
    box.setTrigger(true);
    auto& warning = zone.addComponent<ProximityWarning>();
    warning.warningTextObject = &text;
    SceneObject& walker = r.body("Walker", {0, 0, 0});
    r.finishAndStep();
    EXPECT_FALSE(text.activeSelf());
    walker.transform().setPosition({0, 0, 10});
    r.world.step();
    ASSERT_TRUE(text.activeSelf());
    const double first = r.now();
    auto at = [&](double s) { r.world.stepSeconds(first + s - r.now()); };
    at(1.0);
    // The walker has to leave first, because staying inside the zone would not count as another
    // entry.
    walker.transform().setPosition({0, 0, 0});
    at(2.0 - 0.02);
    walker.transform().setPosition({0, 0, 10});
    r.world.step();
    EXPECT_TRUE(text.activeSelf());
    at(4.96);
    EXPECT_TRUE(text.activeSelf());
    at(5.04);
    EXPECT_FALSE(text.activeSelf());
}

} // namespace
