/*
 * Checks how a Gradient turns a time into a colour, first on gradients built by hand and then on
 * one read from scene JSON through a registered component. Colour keys and alpha keys are
 * evaluated as separate tracks and joined in the result. The last test covers approximatelyEqual
 * for rotations and positions, pinning its tolerances between a difference that passes and one
 * that fails.
 */
#include "engine/core/CoreTypes.h"
#include "engine/core/Gradient.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "support/MemorySource.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Shaded : public Component {
public:
    Gradient shade;
    // Ties the JSON key "shade" to the member, which lets the scene loader fill it.
    static void describe(TypeBuilder<Shaded>& t) {
        t.base<Component>();
        t.field("shade", &Shaded::shade);
    }
};

TEST(GradientTest, KeysBlendBetweenNeighboursAndHoldBeyondTheEnds) {
    Gradient g;
    g.colorKeys = {{{1, 1, 0, 1}, 0.75f}, {{0, 0, 1, 1}, 0.25f}}; // given out of order
    // Alpha runs from 1 at time 0 to 0 at time 1, so it equals 1 - t within that range.
    g.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    struct Case {
        float t;
        Color expected;
    };
    // At 0.5 the colour is halfway between the keys at 0.25 and 0.75, and alpha is 0.5. At 0.25
    // the colour is still pure blue while alpha has already fallen to 0.75.
    for (Case c : {Case{0.0f, {0, 0, 1, 1}},
                   {0.25f, {0, 0, 1, 0.75f}},
                   {0.5f, {0.5f, 0.5f, 0.5f, 0.5f}},
                   {0.75f, {1, 1, 0, 0.25f}},
                   {1.0f, {1, 1, 0, 0}},
                   {-3.0f, {0, 0, 1, 1}},
                   {7.0f, {1, 1, 0, 0}}})
        EXPECT_LT(glm::distance(g.evaluate(c.t), c.expected), 1e-6f) << c.t;
}

TEST(GradientTest, TheFixedModeHoldsEachKeyUntilTheNextAndNoKeysIsOpaqueWhite) {
    Gradient g;
    g.mode = GradientMode::Fixed;
    g.colorKeys = {{{1, 0, 0, 1}, 0.0f}, {{0, 1, 0, 1}, 0.5f}};
    EXPECT_EQ(g.evaluate(0.49f), Color(1, 0, 0, 1));
    // A key takes effect exactly at its own time, not just after it. With no alpha keys, alpha
    // stays 1.
    EXPECT_EQ(g.evaluate(0.5f), Color(0, 1, 0, 1));
    EXPECT_EQ(Gradient().evaluate(0.3f), Color(1, 1, 1, 1));
}

TEST(GradientTest, AGradientIsASceneDataValue) {
    // Types must be registered before the load, which looks up "Test.Shaded" by name.
    registerCoreTypes();
    registerComponent<Shaded>("Test.Shaded");
    auto source = std::make_shared<vrs::test::MemorySource>();
    source->files["g.scene.json"] = R"({"objects": [{"name": "Lamp", "components": [{"type": "Test.Shaded",
        "shade": {"mode": "Blend",
                  "colorKeys": [{"color": [0, 1, 0, 1], "time": 0}, {"color": [1, 0, 0, 1], "time": 1}],
                  "alphaKeys": [{"alpha": 1, "time": 0}]}}]}]})";
    // An unknown key inside the value must fail the whole scene and be named in the error, not be
    // ignored.
    source->files["bad.scene.json"] = R"({"objects": [{"name": "Lamp", "components": [{"type": "Test.Shaded",
        "shade": {"colourKeys": []}}]}]})";
    World world;
    std::string err;
    Scene* s = loadSceneFile(world, source, "g.scene.json", "G", err);
    ASSERT_NE(s, nullptr) << err;
    auto* shaded = s->find("Lamp")->getComponent<Shaded>();
    ASSERT_EQ(shaded->shade.colorKeys.size(), 2u);
    // A quarter of the way from green to red gives red 0.25 and green 0.75; the single alpha key
    // holds 1 throughout.
    EXPECT_LT(glm::distance(shaded->shade.evaluate(0.25f), Color(0.25f, 0.75f, 0, 1)), 1e-6f);
    EXPECT_EQ(loadSceneFile(world, source, "bad.scene.json", "Bad", err), nullptr);
    EXPECT_NE(err.find("colourKeys"), std::string::npos) << err;
}

TEST(ApproximatelyEqual,
     RotationsMatchWhicheverQuaternionNamesThemAndPositionsWithinATenThousandthMillimetre) {
    const glm::quat q = glm::angleAxis(glm::radians(37.0f), glm::normalize(glm::vec3(1, 2, 3)));
    EXPECT_TRUE(approximatelyEqual(q, q));
    // A quaternion and its negation describe the same rotation, so comparing components directly
    // would fail here.
    EXPECT_TRUE(approximatelyEqual(q, -q));
    // The angular tolerance lies between 0.05 and 0.5 degrees.
    EXPECT_TRUE(approximatelyEqual(q, q * glm::angleAxis(glm::radians(0.05f), glm::vec3(0, 1, 0))));
    EXPECT_FALSE(approximatelyEqual(q, q * glm::angleAxis(glm::radians(0.5f), glm::vec3(0, 1, 0))));
    const glm::vec3 p{3, -2, 5};
    // Floats near 3 are about 2.4e-7 apart, so both small offsets survive the addition and the
    // results differ by roughly the stated amounts.
    EXPECT_TRUE(approximatelyEqual(p, p + glm::vec3(6e-6f, 0, 0)));
    EXPECT_FALSE(approximatelyEqual(p, p + glm::vec3(2e-5f, 0, 0)));
    // An interpolation that ends a hair short of its target still counts as there.
    const glm::quat target = q * glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0));
    // 0.99999994 is the largest float below 1.
    EXPECT_TRUE(approximatelyEqual(glm::slerp(q, target, 0.99999994f), target));
}

} // namespace
