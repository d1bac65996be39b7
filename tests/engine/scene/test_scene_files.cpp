/*
 * Loads scene files, records and prefabs from a temporary folder and checks the objects,
 * references and events that result. Text goes through a FolderSource into a World; malformed
 * input must instead give an error naming the file and leave no objects behind. Later tests go
 * through SceneManager, which finds scenes by name and replaces or adds them, at once or at the
 * end of a frame. The component types must be registered before a file that uses them is loaded.
 */
#include "SceneTestTypes.h"

#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Singleton.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using scenetest::Holder;

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(VRS_TEST_DIR) / "engine/scene/fixtures";

// Gives each test a fresh World and its own copy of the fixture files, so a test can add or
// replace files without touching the originals or another test.
class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerEngineTypes();
        scenetest::registerSceneTestTypes();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised tests have names such as "NamesTheFileAndEntryAndLoadsNothing/BadJson".
        // Left in place, the slash would be read as a path separator and split the folder name in
        // two.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        tmp = fs::temp_directory_path() / ("vrs-scene-" + std::to_string(::getpid()) + "-" + name);
        // A folder left by an earlier run that got the same process id has to go first, because
        // fs::copy reports an error when a target file already exists.
        fs::remove_all(tmp);
        fs::create_directories(tmp);
        for (auto& f : fs::directory_iterator(kFixtures))
            fs::copy(f.path(), tmp / f.path().filename());
        source = std::make_shared<FolderSource>(tmp);
    }
    void TearDown() override { fs::remove_all(tmp); }

    // A failed ASSERT here returns from this helper only; the calling test is marked as failed but
    // goes on running.
    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(atomicWrite(tmp / name, text));
    }

    // The scene is named "Main" whatever the path is. On failure the result is null and err holds
    // the reason, which is why callers print err with their null check.
    Scene* load(const std::string& path, std::string& err) {
        return loadSceneFile(world, source, path, "Main", err);
    }

    fs::path tmp;
    std::shared_ptr<FolderSource> source;
    World world;
};

TEST_F(SceneFiles, LoadsObjectsComponentsReferencesAssetsAndPrefabInstances) {
    std::string err;
    Scene* s = load("main.scene.json", err);
    ASSERT_NE(s, nullptr) << err;
    SceneObject* root = s->find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 9);
    EXPECT_NEAR(root->transform().position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(root->transform().eulerAngles().y, 90.0f, 1e-3f);
    auto* h = root->getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->awoke);
    EXPECT_EQ(h->count, 3);
    // References are compared by address with the objects found by path, so a reference to some
    // equal-looking object would not pass.
    EXPECT_EQ(h->target.get(), s->find("Root/Child"));
    EXPECT_EQ(h->other.get(), s->find("Second")->getComponent<Holder>());
    ASSERT_TRUE(h->tuning);
    EXPECT_EQ(h->tuning->level, 7);
    // A record asset is loaded once per world and shared.
    EXPECT_EQ(h->tuning.get(), s->find("Second")->getComponent<Holder>()->tuning.get());
    // Objects that start inactive do not awake.
    EXPECT_FALSE(s->find("Root/Sleeping")->getComponent<Holder>()->awoke);

    // The prefab instance: renamed, placed, with overrides; references inside point into the copy,
    // and an override's reference resolves in the scene.
    SceneObject* quiz = s->find("QuizPanel");
    ASSERT_NE(quiz, nullptr);
    EXPECT_NEAR(quiz->transform().position().z, 2.0f, 1e-5f);
    EXPECT_EQ(quiz->getComponent<Holder>()->label, "quiz");
    EXPECT_EQ(quiz->getComponent<Holder>()->target.get(), quiz->find("Button"));
    SceneObject* button = quiz->find("Button");
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(button->getComponent<Holder>()->target.get(), root);
}

TEST_F(SceneFiles, SceneEventsPassDataArgumentsAndTheRaisedValue) {
    std::string err;
    Scene* s = load("main.scene.json", err);
    ASSERT_NE(s, nullptr) << err;
    auto* h = s->find("Root")->getComponent<Holder>();
    auto* second = s->find("Second")->getComponent<Holder>();
    std::vector<int> heard;
    h->onValue.addListener([&](int v) { heard.push_back(v); });
    h->onValue.invoke(5);
    // 5 is the value given to invoke, while 100 is a fixed argument from the scene file. The
    // vector also pins the order of the two calls.
    EXPECT_EQ(second->added, (std::vector<int>{5, 100}));
    EXPECT_FALSE(s->find("Root/Child")->activeSelf());
    EXPECT_EQ(heard, std::vector<int>{5}); // run-time listeners after the bound calls
    h->onPing.invoke();
    EXPECT_EQ(second->pings, 1);
}

TEST_F(SceneFiles, SceneEventArgumentsCanBeReferencesResolvedAfterTheFileIsRead) {
    // The referenced objects come after the event in the file, so they resolve only at the end.
    write("refarg.scene.json", R"({"objects": [
        {"name": "Root", "components": [{"type": "Test.Holder",
            "onPing": [{"target": {"ref": "Root"}, "op": "Test.Holder.SetTarget", "arg": {"ref": "Later/Deep"}}],
            "onValue": [{"target": {"ref": "Root"}, "op": "Test.Holder.SetTarget", "arg": {"ref": "Later"}}]}]},
        {"name": "Later", "children": [{"name": "Deep"}]}]})");
    std::string err;
    Scene* s = load("refarg.scene.json", err);
    ASSERT_NE(s, nullptr) << err;
    auto* h = s->find("Root")->getComponent<Holder>();
    // Each event sets the same target field to a different object, so the two checks cannot pass
    // by both seeing one result.
    h->onPing.invoke();
    EXPECT_EQ(h->target.get(), s->find("Later/Deep"));
    // The event carries an int, but this entry has a fixed reference as its argument. The raised 1
    // is therefore not passed on, and target moves from Later/Deep to Later.
    h->onValue.invoke(1);
    EXPECT_EQ(h->target.get(), s->find("Later"));
}

// A component whose engine base sits behind another base class, so reaching a base operation moves
// the pointer.
struct Padding {
    // The virtual function matters for the layout: with a plain first base, common ABIs would
    // place the polymorphic Holder at offset zero, and no pointer adjustment would be exercised.
    virtual ~Padding() = default;
    double pad[4] = {};
};
class PaddedHolder : public Padding, public Holder {
public:
    // Only the base is described. AddCount comes from Holder and enabled from Component, yet the
    // file below names both through Test.PaddedHolder.
    static void describe(TypeBuilder<PaddedHolder>& t) { t.base<Holder>(); }
};

TEST_F(SceneFiles, SceneEventsCallOperationsInheritedThroughBasesAtAnOffset) {
    registerComponent<PaddedHolder>("Test.PaddedHolder");
    write("bases.scene.json", R"({"objects": [
        {"name": "Target", "components": [{"type": "Test.PaddedHolder"}]},
        {"name": "Root", "components": [{"type": "Test.Holder", "onValue": [
            {"target": {"ref": "Target"}, "op": "Test.PaddedHolder.AddCount", "arg": "$raised"},
            {"target": {"ref": "Target"}, "op": "Test.PaddedHolder.enabled", "arg": false}]}]}]})");
    std::string err;
    Scene* s = load("bases.scene.json", err);
    ASSERT_NE(s, nullptr) << err;
    auto* target = s->find("Target")->getComponent<PaddedHolder>();
    ASSERT_NE(target, nullptr);
    auto* h = s->find("Root")->getComponent<Holder>();
    h->onValue.invoke(4);
    h->onValue.invoke(6);
    // The values arrive in the target's own vector, which shows that the pointer was moved to its
    // Holder part before the call. The empty vector checked below shows that Root, which raises
    // the event, did not receive the calls itself.
    EXPECT_EQ(target->added, (std::vector<int>{4, 6}));
    EXPECT_FALSE(target->enabled());
    EXPECT_EQ(h->added, std::vector<int>{});
}

TEST_F(SceneFiles, RoundTripKeepsEverything) {
    std::string err;
    Scene* s = load("main.scene.json", err);
    ASSERT_NE(s, nullptr) << err;
    std::string first = saveSceneText(*s);
    write("saved.scene.json", first);
    // The saved text is loaded into a second world, so no object or cached asset of the first can
    // fill a gap. Saving that copy must give the same text again, character for character.
    World other;
    Scene* again = loadSceneFile(other, source, "saved.scene.json", "Again", err);
    ASSERT_NE(again, nullptr) << err;
    EXPECT_EQ(saveSceneText(*again), first);
    auto* h = again->find("Root")->getComponent<Holder>();
    EXPECT_EQ(h->other.get(), again->find("Second")->getComponent<Holder>());
}

// One row of a rejection table: name becomes part of the test's name, text is the file's content,
// and mustMention is a fragment the error has to contain. The scene and record suites share it.
struct BadFile {
    const char* name;
    const char* text;
    const char* mustMention;
};

class SceneRejects : public SceneFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SceneRejects, NamesTheFileAndEntryAndLoadsNothing) {
    write("bad.scene.json", GetParam().text);
    std::string err;
    // The count is taken before the load so the check afterwards shows that the failed scene was
    // not left in the list.
    auto before = world.loadedScenes().size();
    LogCapture cap(world.log());
    Scene* s = load("bad.scene.json", err);
    EXPECT_EQ(s, nullptr);
    EXPECT_NE(err.find("bad.scene.json"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().mustMention), std::string::npos) << err;
    EXPECT_EQ(world.loadedScenes().size(), before);
    // The world began empty, so any object found here would be a remnant of a half-built scene.
    EXPECT_EQ(world.objectCount(), 0u);
}

// Errors locate an entry by a path such as objects/A/components/Test.Holder, where A is the
// object's name. Some rows depend on their surroundings: IncludeCycle names bad.scene.json, the
// very file the test writes, and BadOverridePath needs rig.json from the fixtures with a prefab
// called Panel. RaisedOnEventWithoutValue uses onPing because that event carries no value for
// $raised to stand for. Row names must be unique and usable in a test name.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneRejects,
    ::testing::Values(
        BadFile{"BadJson", R"({"objects": [ {"name": "A" )", "not valid JSON"},
        BadFile{"UnknownTopKey", R"({"objets": []})", "objets"},
        BadFile{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "NoSuch"}]}]})",
                "objects/A/components/NoSuch"},
        BadFile{"UnknownField",
                R"({"objects": [{"name": "A", "components": [{"type": "Test.Holder", "cont": 1}]}]})",
                "objects/A/components/Test.Holder: unknown field 'cont'"},
        BadFile{"WrongKind",
                R"({"objects": [{"name": "A", "components": [{"type": "Test.Holder", "count": "x"}]}]})",
                "Test.Holder/count"},
        BadFile{"UnknownOperation",
                R"({"objects": [{"name": "A", "components": [{"type": "Test.Holder",
                    "onPing": [{"target": {"ref": "A"}, "op": "Test.Holder.Explode"}]}]}]})",
                "unknown operation 'Test.Holder.Explode'"},
        BadFile{
            "DanglingReference",
            R"({"objects": [{"name": "A", "components": [{"type": "Test.Holder", "target": {"ref": "A/Nope"}}]}]})",
            "dangling reference 'A/Nope'"},
        BadFile{"MissingComponentOnTarget",
                R"({"objects": [{"name": "A", "components": [{"type": "Test.Holder", "other": {"ref": "B"}}]},
                    {"name": "B"}]})",
                "no Test.Holder on 'B'"},
        BadFile{"ArgOfWrongKind",
                R"({"objects": [{"name": "A", "components": [{"type": "Test.Holder",
                    "onPing": [{"target": {"ref": "A"}, "op": "Test.Holder.AddCount", "arg": "many"}]}]}]})",
                "arg"},
        BadFile{"RaisedOnEventWithoutValue",
                R"({"objects": [{"name": "A", "components": [{"type": "Test.Holder",
                    "onPing": [{"target": {"ref": "A"}, "op": "Test.Holder.AddCount", "arg": "$raised"}]}]}]})",
                "$raised"},
        BadFile{"UnknownPrefab", R"({"objects": [{"prefab": "Ghost"}]})", "unknown prefab 'Ghost'"},
        BadFile{
            "MissingAsset",
            R"({"objects": [{"name": "A", "components": [{"type": "Test.Holder", "tuning": {"asset": "none.json"}}]}]})",
            "none.json"},
        BadFile{
            "AssetOutsideTheSource",
            R"({"objects": [{"name": "A", "components": [{"type": "Test.Holder", "tuning": {"asset": "../../etc/passwd"}}]}]})",
            "bad asset path"},
        BadFile{"IncludeCycle", R"({"includes": ["bad.scene.json"]})", "includes itself"},
        BadFile{"UnknownLayer", R"({"objects": [{"name": "A", "layer": "Lava"}]})", "unknown layer 'Lava'"},
        BadFile{
            "BadOverridePath",
            R"({"includes": ["rig.json"], "objects": [{"prefab": "Panel", "overrides": {"Nope": {"active": false}}}]})",
            "no object 'Nope'"}),
    [](const auto& info) { return std::string(info.param.name); });

// A record asset's own asset fields, relative to the record, inside the same source.
class RecordAssets : public SceneFiles {
protected:
    // The base SetUp has to run first, since it creates tmp. The notes folder is then made before
    // the hint file is written into it.
    void SetUp() override {
        SceneFiles::SetUp();
        fs::create_directories(tmp / "quiz/notes");
        write("quiz/notes/hint.txt", "look left");
        write("shared.txt", "shared");
    }
    // Goes through the world's own AssetCache, so asking twice for one path gives the same record
    // as long as the world is the same.
    std::shared_ptr<scenetest::Tuning> record(const std::string& path, std::string& err) {
        return world.store<AssetCache>().load<scenetest::Tuning>(world, source, path, err);
    }
};

// Paths start at the folder of the record that holds them. In quiz/a.json, notes/hint.txt means
// quiz/notes/hint.txt; in quiz/b.json, ../shared.txt means shared.txt, which leaves quiz but stays
// inside the source.
TEST_F(RecordAssets, AssetFieldsResolveRelativeToTheRecordAndAreShared) {
    write("quiz/a.json", R"({"level": 2, "note": {"asset": "notes/hint.txt"}, "next": {"asset": "b.json"}})");
    write("quiz/b.json", R"({"level": 3, "note": {"asset": "../shared.txt"}})");
    std::string err;
    auto a = record("quiz/a.json", err);
    ASSERT_TRUE(a) << err;
    ASSERT_TRUE(a->note);
    EXPECT_EQ(a->note->text, "look left");
    ASSERT_TRUE(a->next);
    EXPECT_EQ(a->next->level, 3);
    ASSERT_TRUE(a->next->note);
    EXPECT_EQ(a->next->note->text, "shared");
    // The nested record is the one the cache hands out by its own path.
    EXPECT_EQ(record("quiz/b.json", err).get(), a->next.get());
    // Where it came from is known, so scene data that names it can be saved again.
    ASSERT_NE(world.store<AssetCache>().pathOf(a->note.get()), nullptr);
    // The cache reports the path from the source's root, not notes/hint.txt as the record spelled
    // it.
    EXPECT_EQ(*world.store<AssetCache>().pathOf(a->note.get()), "quiz/notes/hint.txt");
}

class RecordAssetRejects : public RecordAssets, public ::testing::WithParamInterface<BadFile> {};

// The record is written inside quiz, so the relative paths in the table start one level below the
// source's root.
TEST_P(RecordAssetRejects, FailsWithTheRecordAndTheReason) {
    write("quiz/bad.json", GetParam().text);
    std::string err;
    EXPECT_FALSE(record("quiz/bad.json", err));
    EXPECT_NE(err.find("quiz/bad.json"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().mustMention), std::string::npos) << err;
}

// From quiz, ../../outside.txt climbs two levels and so leaves the source, unlike the single ../
// accepted above. The Missing row expects the resolved path, quiz/notes/none.txt, rather than the
// text in the record. Itself works because bad.json resolves to the file being loaded.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordAssetRejects,
    ::testing::Values(
        BadFile{"OutsideTheSource", R"({"note": {"asset": "../../outside.txt"}})", "bad asset path"},
        BadFile{"Absolute", R"({"note": {"asset": "/etc/passwd"}})", "bad asset path"},
        BadFile{"Missing", R"({"note": {"asset": "notes/none.txt"}})", "quiz/notes/none.txt"},
        BadFile{"ExtraKey", R"({"note": {"asset": "notes/hint.txt", "prefab": "P"}})", "an asset is"},
        BadFile{"Itself", R"({"next": {"asset": "bad.json"}})", "refers to itself"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFiles, AFailedFieldCheckStopsTheSceneBeforeAnyStart) {
    write(
        "check.scene.json",
        R"({"objects": [{"name": "Rig", "children": [{"name": "Mover", "components": [{"type": "Test.Holder", "speed": 0}]}]}]})");
    std::string err;
    LogCapture cap(world.log());
    Scene* s = loadSceneFile(world, source, "check.scene.json", "Check", err);
    EXPECT_EQ(s, nullptr);
    // The whole message is compared: scene name, object path from the root, component type, field,
    // and then the reason that Holder's check wrote for a speed of 0. The scene name is the one
    // passed to the loader, not the file name.
    EXPECT_EQ(
        err,
        "Scene 'Check', object 'Rig/Mover', component 'Test.Holder', field 'speed': must be greater than 0");
    EXPECT_TRUE(cap.contains("field 'speed'"));
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(SceneFiles, PrefabCopiesPointIntoThemselves) {
    std::string err;
    Scene* s = load("main.scene.json", err);
    ASSERT_NE(s, nullptr) << err;
    auto* h = s->find("Root")->getComponent<Holder>();
    ASSERT_TRUE(h->prefab);
    // Two copies are made so that a reference shared between them, or still pointing into the
    // prefab, would show up.
    SceneObject* a = instantiate(world, *h->prefab);
    SceneObject* b = instantiate(world, *h->prefab);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getComponent<Holder>()->target.get(), a->find("Button"));
    EXPECT_EQ(b->getComponent<Holder>()->target.get(), b->find("Button"));
    EXPECT_EQ(a->getComponent<Holder>()->other.get(), a->find("Button")->getComponent<Holder>());
    EXPECT_TRUE(a->getComponent<Holder>()->awoke);

    // Copies of live objects: references inside the copied tree are remapped, outside ones kept.
    SceneObject* root = s->find("Root");
    // The pose is given explicitly: a null parent, x = 5 and the identity rotation, as glm::quat
    // takes w first.
    SceneObject* copy = instantiate(world, *root, nullptr, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    auto* ch = copy->getComponent<Holder>();
    EXPECT_EQ(ch->target.get(), copy->find("Child"));
    // Second lies outside the Root tree, so the copy keeps pointing at the original. Child lies
    // inside it, so target above has moved to the copy's own Child.
    EXPECT_EQ(ch->other.get(), s->find("Second")->getComponent<Holder>());
    EXPECT_EQ(ch->count, 3);
    EXPECT_NEAR(copy->transform().position().x, 5.0f, 1e-5f);
    // Bound scene-event targets are remapped too.
    ch->onValue.invoke(1);
    // Raising the copy's event switches off the copy's Child. If the binding still pointed at the
    // original, root's Child would be the one to go inactive.
    EXPECT_FALSE(copy->find("Child")->activeSelf());
    EXPECT_TRUE(root->find("Child")->activeSelf());
}

class Survivor : public Component {
public:
    static void describe(TypeBuilder<Survivor>& t) { t.base<Component>(); }

protected:
    // Claiming in awake settles which instance stays as soon as a scene is brought in. The test
    // below expects the first claimant to live on in the persistent scene and a later one to
    // disappear.
    void awake() override { claimSingleton(*this); }
};

TEST_F(SceneFiles, ManagerReplacesScenesKeepsSurvivorsAndDuplicatesDestroyThemselves) {
    registerComponent<Survivor>("Test.Survivor");
    write(
        "a.scene.json",
        R"({"objects": [{"name": "Keeper", "components": [{"type": "Test.Survivor"}]}, {"name": "OnlyA"}]})");
    write(
        "b.scene.json",
        R"({"objects": [{"name": "Keeper", "components": [{"type": "Test.Survivor"}]}, {"name": "OnlyB"}]})");
    auto& sm = SceneManager::of(world);
    EXPECT_EQ(sm.addFolder(tmp), 3); // main, a, b
    std::vector<std::string> loaded;
    sm.sceneLoaded.add([&](Scene& sc, LoadSceneMode) { loaded.push_back(sc.name()); });
    // Scenes are requested by file name without the .scene.json ending, which is also the name the
    // sceneLoaded listener sees.
    ASSERT_NE(sm.loadNow("a", LoadSceneMode::Single), nullptr);
    SceneObject* keeper = world.findObject("Keeper");
    ASSERT_NE(keeper, nullptr);
    // A Ref can be tested after its object is destroyed; the raw pointer could not tell whether
    // the keeper survived.
    Ref<SceneObject> keeperRef(keeper);
    ASSERT_NE(sm.loadNow("b", LoadSceneMode::Single), nullptr);
    // A step runs before the counts, so destruction put off to the end of a frame is finished when
    // they are read.
    world.step();
    EXPECT_EQ(world.findObject("OnlyA"), nullptr);
    EXPECT_NE(world.findObject("OnlyB"), nullptr);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(singletonInstance<Survivor>(world)->sceneObject().scene(), &world.persistentScene());
    // Scene b brought a second Keeper. Exactly one is left, and keeperRef shows that it is the one
    // from scene a.
    EXPECT_EQ(world.findAll<Survivor>().size(), 1u);
    EXPECT_EQ(sm.activeScene()->name(), "b");
    EXPECT_EQ(loaded, (std::vector<std::string>{"a", "b"}));

    // A rejected file leaves the loaded scenes as they were.
    write("broken.scene.json", "{");
    // The folder is added again because broken.scene.json did not exist the first time. Otherwise
    // the load would fail for an unknown name, which is the case checked last, and not for its
    // content.
    sm.addFolder(tmp);
    EXPECT_EQ(sm.loadNow("broken", LoadSceneMode::Single), nullptr);
    EXPECT_NE(world.findObject("OnlyB"), nullptr);
    EXPECT_EQ(sm.loadNow("nosuch", LoadSceneMode::Single), nullptr);
}

class Loader : public Component {
public:
    std::string next;
    bool sawAfter = false;
    static void describe(TypeBuilder<Loader>& t) {
        t.base<Component>();
        t.field("next", &Loader::next);
    }
    // The routine waits before it asks for the next scene, so the request comes from inside a
    // running frame. The component belongs to the scene being replaced, so it is itself destroyed
    // by the load it asks for.
    static Routine run(Loader* self) {
        co_await wait(0.1f);
        SceneManager::of(self->world()).loadScene(self->next);
        // Still in the old scene until the end of this frame.
        self->sawAfter = self->world().findObject("OnlyA") != nullptr;
    }

protected:
    void start() override { startRoutine(run(this)); }
};

TEST_F(SceneFiles, ALoadRequestedInARoutineTakesEffectAtTheEndOfTheFrame) {
    registerComponent<Loader>("Test.Loader");
    write(
        "a.scene.json",
        R"({"objects": [{"name": "L", "components": [{"type": "Test.Loader", "next": "b"}]}, {"name": "OnlyA"}]})");
    write("b.scene.json", R"({"objects": [{"name": "OnlyB"}]})");
    auto& sm = SceneManager::of(world);
    sm.addFolder(tmp);
    ASSERT_NE(sm.loadNow("a", LoadSceneMode::Single), nullptr);
    auto* loader = world.findFirst<Loader>();
    Ref<Loader> ref(loader);
    std::int64_t loadFrame = -1;
    // The listener is added after scene a was loaded, so it reports only the load of b. Until then
    // loadFrame stays at -1.
    sm.sceneLoaded.add([&](Scene&, LoadSceneMode) { loadFrame = world.time().frameCount(); });
    world.steps(5); // start at frame 1 (0.02 s); the wait ends at frame 6 (0.12 s)
    EXPECT_EQ(loadFrame, -1);
    // Frame 6 both ends the wait and performs the load: the routine makes its request during the
    // step, and the swap is complete when step returns.
    world.step();
    EXPECT_EQ(loadFrame, 6);
    EXPECT_FALSE(ref); // the old scene is gone
    EXPECT_NE(world.findObject("OnlyB"), nullptr);
}

TEST_F(SceneFiles, AsyncLoadWaitsForActivationAndAdditiveKeepsTheActiveScene) {
    write("a.scene.json", R"({"objects": [{"name": "OnlyA"}]})");
    write("b.scene.json", R"({"objects": [{"name": "OnlyB"}]})");
    auto& sm = SceneManager::of(world);
    sm.addFolder(tmp);
    sm.loadNow("a", LoadSceneMode::Single);
    auto op = sm.loadSceneAsync("b", LoadSceneMode::Additive);
    // Activation is held back before the first step, so the load has no chance to complete
    // earlier.
    op->allowSceneActivation = false;
    world.steps(3);
    EXPECT_FALSE(op->isDone);
    // While activation is held back, progress stops at 0.9 and isDone stays false, however many
    // frames pass. Code that waits for progress to reach 1 before allowing activation would wait
    // forever.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    op->allowSceneActivation = true;
    // One step after permission is enough to finish the load.
    world.step();
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(world.findObject("OnlyA"), nullptr);
    EXPECT_NE(world.findObject("OnlyB"), nullptr);
    // An additive load puts b beside a, so both objects exist and the count is 2, but a stays the
    // active scene.
    EXPECT_EQ(sm.activeScene()->name(), "a");
    EXPECT_EQ(sm.sceneCount(), 2);
}

} // namespace
