/*
 * Tests how types describe themselves to the engine and what the result is good for. A type's
 * static describe function lists its base, fields, checks and operations on a TypeBuilder;
 * registration makes a TypeInfo of that, and the tests walk it against a live object, send
 * messages through it or validate a loaded scene with it. The tests share the registry behind
 * TypeRegistry::instance(), so a type registered by one test is still there for the next. A base
 * has to be registered before a type that names it.
 */
#include "support/CoreFixtures.h"

#include "engine/EngineTypes.h"
#include "engine/core/TypeBuilder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

enum class Mode { Off, Slow, Fast };

} // namespace

// The specialization has to stand outside the unnamed namespace, because the template belongs to
// engine, and ahead of Speedy::describe, the first code that could instantiate it.
template <> struct engine::EnumTraits<Mode> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, Mode>>& names() {
        static const std::vector<std::pair<const char*, Mode>> n{
            {"Off", Mode::Off}, {"Slow", Mode::Slow}, {"Fast", Mode::Fast}};
        return n;
    }
};

namespace {

class Speedy : public Component {
public:
    float moveSpeed = 1.0f;
    Mode mode = Mode::Slow;
    std::string label = "x";
    // clicks and lastArg are not passed to describe, so they serve the tests as counters and stay
    // out of the field list.
    int clicks = 0;
    int lastArg = 0;
    void Click() { ++clicks; }
    void SetValue(int v) { lastArg = v; }
    static void describe(TypeBuilder<Speedy>& t) {
        t.base<Component>();
        // The check returns true for a good value and otherwise fills why, which ends the fault
        // text. Zero and negative speeds fail, and so does NaN, since NaN > 0 is false.
        t.field("moveSpeed", &Speedy::moveSpeed).check([](const Speedy& s, std::string& why) {
            if (s.moveSpeed > 0) return true;
            why = "must be greater than 0";
            return false;
        });
        t.field("mode", &Speedy::mode);
        t.field("label", &Speedy::label);
        t.op("Click", &Speedy::Click);
        t.op("SetValue", &Speedy::SetValue);
    }
};

class OtherReceiver : public Component {
public:
    int clicks = 0;
    void Click() { ++clicks; }
    static void describe(TypeBuilder<OtherReceiver>& t) {
        t.base<Component>();
        t.op("Click", &OtherReceiver::Click);
    }
};

class RegistryTest : public ::testing::Test {
protected:
    // Runs before every test of the fixture, so the same types are registered under the same names
    // several times in one process, and registration has to accept that.
    void SetUp() override {
        engine::registerEngineTypes();
        registerComponent<Speedy>("Test.Speedy");
        registerComponent<OtherReceiver>("Test.OtherReceiver");
    }
};

TEST_F(RegistryTest, FieldsInDeclarationOrderWithBaseFirst) {
    const TypeInfo* t = TypeRegistry::instance().find("Test.Speedy");
    ASSERT_NE(t, nullptr);
    Speedy s;
    std::vector<std::string> names;
    // The object goes in as void*, so it is up to the caller that s really has the type t
    // describes.
    TypeRegistry::instance().forEachField(*t, static_cast<void*>(&s),
                                          [&](const FieldInfo& f, void*) { names.push_back(f.name); });
    EXPECT_EQ(names, (std::vector<std::string>{"enabled", "moveSpeed", "mode", "label"}));
    EXPECT_NE(TypeRegistry::instance().findOperation(*t, "enabled", 1), nullptr); // Behaviour.enabled
}

TEST_F(RegistryTest, MessagesReachEveryComponentWithTheOperation) {
    World w;
    Scene& sc = w.createScene("S");
    SceneObject& o = sc.createObject("Target");
    auto& a = o.addComponent<Speedy>();
    auto& b = o.addComponent<OtherReceiver>();
    o.addComponent<vrs::test::Plain>(); // unregistered: ignored
    // The return value counts receivers: a and b both have a Click operation, which makes 2.
    EXPECT_EQ(o.sendMessage("Click"), 2);
    EXPECT_EQ(a.clicks, 1);
    EXPECT_EQ(b.clicks, 1);
    EXPECT_EQ(o.sendMessage("NoSuchThing"), 0); // no receiver is no error
    // OtherReceiver describes no SetValue, so a is the one receiver.
    EXPECT_EQ(o.sendMessage("SetValue", std::any(7)), 1);
    EXPECT_EQ(a.lastArg, 7);
    EXPECT_EQ(o.sendMessage("SetValue", std::any(2.0f)), 1); // numbers convert
    EXPECT_EQ(a.lastArg, 2);
    EXPECT_EQ(o.sendMessage("enabled", std::any(false)), 3);
    EXPECT_FALSE(a.enabled());
}

TEST_F(RegistryTest, FieldChecksFailValidationNamingSceneObjectComponentAndField) {
    World w;
    Scene& sc = w.createScene("Yard");
    w.beginLoad();
    SceneObject& root = sc.createObject("Rig");
    SceneObject& mover = sc.createObject("Mover", &root);
    mover.addComponent<Speedy>().moveSpeed = 0;
    // endLoad is given the root Rig alone, yet it returns the fault of the child Mover, so
    // validation goes down the tree. The speed 0 fails the check because it has to be greater than
    // 0.
    auto faults = w.endLoad(sc.rootObjects());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(Validation::describe(faults[0]), "Scene 'Yard', object 'Rig/Mover', component 'Test.Speedy', "
                                               "field 'moveSpeed': must be greater than 0");
}

TEST_F(RegistryTest, InvokeByOperationName) {
    World w;
    Scene& sc = w.createScene("S");
    auto& s = sc.createObject("O").addComponent<Speedy>();
    // The capture has to exist before the calls: invoke itself logs the unknown name, and the text
    // is looked for before the world takes a step.
    LogCapture cap(w.log());
    s.invoke("Click", 0.04f);
    s.invoke("Missing", 0.0f);
    EXPECT_TRUE(cap.contains("Missing"));
    // Two steps of 0.02 s reach the delay of 0.04 s, so Click has run once.
    w.steps(2);
    EXPECT_EQ(s.clicks, 1);
}

// The death tests register Orphan in their child processes only; they run before the other suites,
// so the registry they start from never holds OrphanBase.
class OrphanBase : public Component {
public:
    int inherited = 0;
    static void describe(TypeBuilder<OrphanBase>& t) {
        t.base<Component>();
        t.field("inherited", &OrphanBase::inherited);
    }
};

class Orphan : public OrphanBase {
public:
    static void describe(TypeBuilder<Orphan>& t) { t.base<OrphanBase>(); }
};

struct OrphanRecordBase {
    int inherited = 0;
    // Describes no fields, and still a record that names it as base cannot be registered without
    // it.
    static void describe(TypeBuilder<OrphanRecordBase>&) {}
};
struct OrphanRecord : OrphanRecordBase {
    static void describe(TypeBuilder<OrphanRecord>& t) { t.base<OrphanRecordBase>(); }
};

// Without its base the inherited field would vanish from scene data: registration stops instead.
TEST(RegistryDeathTest, ABaseThatIsNotRegisteredStopsTheProgramNamingBoth) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine::registerEngineTypes();
    // EXPECT_DEATH runs the statement in a child process and matches what that prints to stderr.
    // The .* allows for anything in front of the base's type name.
    EXPECT_DEATH(registerComponent<Orphan>("Test.Orphan"),
                 "Test.Orphan names the base .*OrphanBase, which is not registered");
    EXPECT_DEATH(registerRecord<OrphanRecord>("Test.OrphanRecord"),
                 "Test.OrphanRecord names the base .*OrphanRecordBase, which is not registered");
    // The failed registration happened in a child, so this process still knows no Test.Orphan.
    EXPECT_EQ(TypeRegistry::instance().find("Test.Orphan"), nullptr);
}

TEST(RegistryBase, RegisteredFirstKeepsTheInheritedFieldsOfDerivedTypes) {
    engine::registerEngineTypes();
    registerComponent<OrphanBase>("Test.OrphanBase");
    const TypeInfo& t = registerComponent<Orphan>("Test.Orphan");
    Orphan o;
    std::vector<std::string> names;
    TypeRegistry::instance().forEachField(t, static_cast<void*>(&o),
                                          [&](const FieldInfo& f, void*) { names.push_back(f.name); });
    // Orphan describes no field of its own: inherited arrives through its base, after enabled from
    // further up the chain.
    EXPECT_EQ(names, (std::vector<std::string>{"enabled", "inherited"}));
}

struct Tag {
    std::string text;
    static void describe(TypeBuilder<Tag>& t) { t.field("text", &Tag::text); }
};

class Published : public Component {
public:
    std::string titleKey = "title";
    std::vector<Tag> first;
    int reads = 0;
    // Not const and with a side effect, so that reads tells how often the getter ran.
    std::string TitleLocalizationKey() {
        ++reads;
        return titleKey;
    }
    static void describe(TypeBuilder<Published>& t) {
        t.base<Component>();
        t.field("titleKey", &Published::titleKey).field("first", &Published::first);
        t.readOnly("TitleLocalizationKey", &Published::TitleLocalizationKey);
    }
};

class MorePublished : public Published {
public:
    std::vector<int> numbers;
    std::vector<Tag> second;
    std::string Fixed() const { return "fixed"; }
    static void describe(TypeBuilder<MorePublished>& t) {
        t.base<Published>();
        t.field("numbers", &MorePublished::numbers).field("second", &MorePublished::second);
        t.readOnly("Fixed", &MorePublished::Fixed);
        // A read-only property can also be a callable that takes the object, next to the const and
        // non-const methods used above.
        t.readOnly("Computed", [](MorePublished& m) { return std::to_string(m.numbers.size()); });
    }
};

TEST(RegistryQueries, ReadOnlyPropertiesAndListFieldsComeInDeclarationOrderBaseFirst) {
    engine::registerEngineTypes();
    // Published has to come before MorePublished, which names it as its base.
    registerRecord<Tag>("Test.Tag");
    registerComponent<Published>("Test.Published");
    const TypeInfo& t = registerComponent<MorePublished>("Test.MorePublished");
    auto& reg = TypeRegistry::instance();
    MorePublished m;
    m.numbers = {1, 2, 3};
    m.first = {{"a"}};
    m.second = {{"b"}, {"c"}};

    std::vector<std::string> props;
    // The walk hands over each property without reading it; p.get(owner) runs the getter, once per
    // property here, so reads ends at 1.
    reg.forEachProperty(t, static_cast<void*>(&m), [&](const PropertyInfo& p, void* owner) {
        props.push_back(p.name + "=" + p.get(owner));
    });
    EXPECT_EQ(props, (std::vector<std::string>{"TitleLocalizationKey=title", "Fixed=fixed", "Computed=3"}));
    EXPECT_EQ(m.reads, 1); // a property is read when asked, not cached

    std::vector<std::string> lists;
    reg.forEachListOf<Tag>(t, static_cast<void*>(&m), [&](std::vector<Tag>& list, const FieldInfo& f) {
        // The size is noted before the list grows, so second is reported with 2 elements and holds
        // 3 afterwards.
        lists.push_back(f.name + ":" + std::to_string(list.size()));
        list.push_back({"added"});
    });
    EXPECT_EQ(lists, (std::vector<std::string>{"first:1", "second:2"}));
    EXPECT_EQ(m.first.back().text, "added"); // the query hands out the list itself
    EXPECT_EQ(m.second.size(), 3u);
    int intLists = 0;
    // Lists are chosen by element type: numbers is the one vector of int, and both Tag lists are
    // passed over.
    reg.forEachListOf<int>(t, static_cast<void*>(&m),
                           [&](std::vector<int>&, const FieldInfo&) { ++intLists; });
    EXPECT_EQ(intLists, 1);

    // Properties are not data: they are neither fields nor written.
    std::vector<std::string> strings;
    reg.forEachField(t, static_cast<void*>(&m), [&](const FieldInfo& f, void*) {
        if (f.isString) strings.push_back(f.name);
    });
    EXPECT_EQ(strings, (std::vector<std::string>{"titleKey"}));
}

} // namespace
