/*
 * Tests reading and writing described records as JSON, from single fields up to files.
 * Registration in SetUp makes the field lists of the record types known; readRecord then fills an
 * existing object, and writeRecord turns one into text. Reading keeps going after a bad field: the
 * result is false, the message carries the path of the field, and the other fields are still
 * filled. Text that cannot be parsed leaves the record as it was. The list and file functions
 * follow the same pattern.
 */
#include "engine/data/JsonRecord.h"

#include "engine/core/TypeBuilder.h"
#include "engine/io/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

enum class Shade { Red, Green, Blue };
// The gap between the values tells them apart from positions: reading 1 has to give Low, although
// position 1 in names() is High.
enum class Level { Low = 1, High = 5 };

} // namespace

template <> struct engine::EnumTraits<Shade> {
    // Decides the written form: Shade::Blue goes out as "Blue", while Level, with false, goes out
    // as its number, 5 for High.
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, Shade>>& names() {
        // Built on the first call and kept until the program ends, so the returned reference stays
        // valid.
        static const std::vector<std::pair<const char*, Shade>> n{
            {"Red", Shade::Red}, {"Green", Shade::Green}, {"Blue", Shade::Blue}};
        return n;
    }
};

template <> struct engine::EnumTraits<Level> {
    static constexpr bool writeNames = false;
    static const std::vector<std::pair<const char*, Level>>& names() {
        static const std::vector<std::pair<const char*, Level>> n{{"Low", Level::Low}, {"High", Level::High}};
        return n;
    }
};

namespace {

struct Part {
    std::string name = "part";
    int count = 1;
    static void describe(TypeBuilder<Part>& t) {
        t.field("name", &Part::name);
        t.field("count", &Part::count);
    }
};

struct Labelled {
    int id = 0;
    static void describe(TypeBuilder<Labelled>& t) { t.field("id", &Labelled::id); }
};

// Brings together a base, simple values, both enum forms, a nested record and two kinds of list.
// The initial values are what absent or refused keys leave in place, and the tests compare against
// them, so changing one changes expected results.
struct Crate : Labelled {
    std::string label = "crate";
    float weight = 2.5f;
    bool fragile = false;
    Shade shade = Shade::Green;
    Level level = Level::Low;
    Part main;
    std::vector<Part> parts;
    std::vector<int> codes;
    static void describe(TypeBuilder<Crate>& t) {
        t.base<Labelled>();
        t.field("label", &Crate::label);
        t.field("weight", &Crate::weight);
        t.field("fragile", &Crate::fragile);
        t.field("shade", &Crate::shade);
        t.field("level", &Crate::level);
        t.field("main", &Crate::main);
        t.field("parts", &Crate::parts);
        t.field("codes", &Crate::codes);
    }
};

// Small enough to compare the written text exactly.
struct Badge : Labelled {
    std::string text = "hi";
    Shade shade = Shade::Blue;
    Level level = Level::High;
    static void describe(TypeBuilder<Badge>& t) {
        t.base<Labelled>();
        t.field("text", &Badge::text);
        t.field("shade", &Badge::shade);
        t.field("level", &Badge::level);
    }
};

// Has a describe function but is left out of SetUp, which is what the test of unregistered types
// relies on.
struct NeverRegistered {
    int x = 0;
    static void describe(TypeBuilder<NeverRegistered>& t) { t.field("x", &NeverRegistered::x); }
};

class JsonRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerRecord<Part>("Test.Part");
        // Labelled has to be registered ahead of Crate and Badge, which name it as their base.
        registerRecord<Labelled>("Test.Labelled");
        registerRecord<Crate>("Test.Crate");
        registerRecord<Badge>("Test.Badge");
    }
};

TEST_F(JsonRecordTest, AbsentKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Crate c;
    std::string error;
    ASSERT_TRUE(
        readRecord(c, R"({"label": "box", "extra": {"deep": [1, 2]}, "Label": 3, "weight": 4})", &error))
        << error;
    // Keys are matched with their case: had "Label" counted as label, its number 3 would have been
    // refused as a string.
    EXPECT_EQ(c.label, "box");
    // A float field takes a whole number such as 4 as well.
    EXPECT_EQ(c.weight, 4.0f);
    EXPECT_EQ(c.id, 0);
    EXPECT_FALSE(c.fragile);
    EXPECT_EQ(c.shade, Shade::Green);
    EXPECT_EQ(c.main.name, "part");
    EXPECT_TRUE(c.parts.empty());
    EXPECT_TRUE(error.empty());
}

TEST_F(JsonRecordTest, WritesEveryFieldInDeclarationOrderBaseFirstWithFourSpaces) {
    Badge b;
    b.id = 7;
    b.text = "a \"quoted\" word";
    // The exact text pins the order too: sorted keys would run id, level, shade, text.
    EXPECT_EQ(writeRecord(b), "{\n"
                              "    \"id\": 7,\n"
                              "    \"text\": \"a \\\"quoted\\\" word\",\n"
                              "    \"shade\": \"Blue\",\n"
                              "    \"level\": 5\n"
                              "}");
    Json j = recordToJson(b);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.begin().key(), "id");
}

// Enums are read from names or numbers either way; written as the record's traits say.
TEST_F(JsonRecordTest, EnumsReadAsNamesOrNumbersAndWriteAsTheTraitsSay) {
    struct Case {
        const char* json;
        Shade shade;
        Level level;
    };
    // Shade counts from 0, so 2 is Blue; Level has its own numbers, so 5 is High.
    const Case cases[] = {
        {R"({"shade": "Red", "level": "High"})", Shade::Red, Level::High},
        {R"({"shade": 2, "level": 1})", Shade::Blue, Level::Low},
        {R"({"shade": "Green", "level": 5})", Shade::Green, Level::High},
    };
    for (const auto& c : cases) {
        Badge b;
        std::string error;
        ASSERT_TRUE(readRecord(b, c.json, &error)) << c.json << ": " << error;
        EXPECT_EQ(b.shade, c.shade) << c.json;
        EXPECT_EQ(b.level, c.level) << c.json;
        // The form that was read is not remembered: a shade read as 2 is still written as a name,
        // and a level read as "High" as a number.
        Json j = recordToJson(b);
        EXPECT_TRUE(j["shade"].is_string()) << c.json;
        EXPECT_TRUE(j["level"].is_number_integer()) << c.json;
        EXPECT_EQ(j["level"].get<int>(), static_cast<int>(c.level));
    }
}

TEST_F(JsonRecordTest, NestedRecordsAndListsRoundTrip) {
    Crate c;
    c.id = -12;
    c.label = "ünïcode ✓";
    c.weight = 0.1f;
    c.fragile = true;
    c.shade = Shade::Red;
    c.level = Level::High;
    c.main = {"lid", 2};
    // The empty braces make a Part with its defaults, "part" and 1.
    c.parts = {{"a", 3}, {"b", 0}, {}};
    // 2147483647 is the largest value of a 32-bit int, so the upper limit has to be accepted.
    c.codes = {4, -5, 2147483647};

    std::string text = writeRecord(c);
    Crate back;
    std::string error;
    ASSERT_TRUE(readRecord(back, text, &error)) << error;
    EXPECT_EQ(back.id, -12);
    EXPECT_EQ(back.label, c.label);
    // Compared exactly: the written number needs enough digits to give the same float again.
    EXPECT_EQ(back.weight, 0.1f);
    EXPECT_TRUE(back.fragile);
    EXPECT_EQ(back.shade, Shade::Red);
    EXPECT_EQ(back.level, Level::High);
    EXPECT_EQ(back.main.name, "lid");
    EXPECT_EQ(back.main.count, 2);
    ASSERT_EQ(back.parts.size(), 3u);
    EXPECT_EQ(back.parts[0].name, "a");
    EXPECT_EQ(back.parts[1].count, 0);
    EXPECT_EQ(back.parts[2].name, "part"); // an element's absent keys keep the element's defaults
    EXPECT_EQ(back.codes, c.codes);
    // Writing the copy again has to give the same text, which also covers the list values not
    // compared one by one above.
    EXPECT_EQ(writeRecord(back), text);
}

TEST_F(JsonRecordTest, ListsOfRecordsAtTheTopLevel) {
    // The old element has a count of 9, so the count of 1 found later shows that elements are made
    // afresh and not filled over old ones.
    std::vector<Part> parts{{"old", 9}};
    std::string error;
    EXPECT_FALSE(readRecordList(parts, R"([{"name": "x"}, {"count": "two", "name": "y"}, {}])", &error));
    // The path is the position in the list, from 0, and then the field.
    EXPECT_NE(error.find("1/count: expected a number, found string"), std::string::npos) << error;
    ASSERT_EQ(parts.size(), 3u); // the list is replaced; the bad element keeps its other fields
    EXPECT_EQ(parts[0].name, "x");
    EXPECT_EQ(parts[0].count, 1);
    EXPECT_EQ(parts[1].name, "y");
    EXPECT_EQ(parts[2].name, "part");

    std::vector<Part> back;
    ASSERT_TRUE(readRecordList(back, writeRecordList(parts), &error)) << error;
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].name, "y");

    EXPECT_FALSE(readRecordList(back, R"({"name": "x"})", &error));
    EXPECT_NE(error.find("expected a list, found object"), std::string::npos) << error;
    EXPECT_EQ(back.size(), 3u); // not a list: left alone
    EXPECT_EQ(writeRecordList(std::vector<Part>{}), "[]");
}

// One faulty text and what is left after reading it into a new Crate. A label of "crate" and an id
// of 0 are the defaults, so they stand for a field that was absent or refused.
struct BadInput {
    const char* name;
    std::string json;
    std::string error; // part of the reported error
    std::string label; // label after the read: the other fields are still read
    int id;
};
// GoogleTest finds this function through the type of its argument and uses it to show the
// parameter by name; without it a failure would print the raw bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

// Takes SetUp from JsonRecordTest, so the records are registered before each case, and adds the
// parameter to it.
class JsonRecordBadInputTest : public JsonRecordTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(JsonRecordBadInputTest, ReportsAnErrorWithoutThrowing) {
    const auto& c = GetParam();
    Crate r;
    std::string error;
    // Starts as true so that a throwing read, which would skip the assignment, also fails the
    // check on ok.
    bool ok = true;
    EXPECT_NO_THROW(ok = readRecord(r, c.json, &error));
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.error), std::string::npos) << "error: " << error;
    EXPECT_EQ(r.label, c.label);
    EXPECT_EQ(r.id, c.id);
}

// Truncated and TrailingGarbage both contain a label "a", yet "crate" stays, because nothing is
// filled in until the whole text has been parsed. From WrongKindOneField on, the text parses and
// just the bad value is lost: IntOutOfRange refuses 3000000000, which is above 2147483647, and
// still reads "big". The names become part of the test names, so they have to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRecordBadInputTest,
    ::testing::Values(
        BadInput{"Truncated", R"({"label": "a", "id": 3,)", "not valid JSON: parse error at line 1", "crate",
                 0},
        BadInput{"Empty", "", "not valid JSON", "crate", 0},
        BadInput{"TrailingGarbage", R"({"label": "a"} x)", "not valid JSON", "crate", 0},
        BadInput{"TopLevelArray", R"([{"label": "a"}])", "expected an object, found array", "crate", 0},
        BadInput{"TopLevelString", R"("label")", "expected an object, found string", "crate", 0},
        BadInput{"WrongKindOneField", R"({"label": 5, "id": 3})", "label: expected a string, found number",
                 "crate", 3},
        BadInput{"IntOutOfRange", R"({"id": 3000000000, "label": "big"})", "id: number out of range", "big",
                 0},
        BadInput{"NegativeOutOfRange", R"({"id": -3000000000, "label": "neg"})", "id: number out of range",
                 "neg", 0},
        BadInput{"FractionForInt", R"({"id": 1.5, "label": "f"})", "id: expected a whole number", "f", 0},
        BadInput{"NestedWrongKind", R"({"main": {"count": "x"}, "label": "n", "id": 4})",
                 "main/count: expected a number, found string", "n", 4},
        BadInput{"NestedNotAnObject", R"({"main": 3, "label": "m"})",
                 "main: expected an object, found number", "m", 0},
        BadInput{"ListElementWrongKind", R"({"parts": [{"name": "a"}, {"name": 3}], "label": "l"})",
                 "parts/1/name: expected a string", "l", 0},
        BadInput{"UnknownEnumName", R"({"shade": "Purple", "label": "e"})", "shade: unknown value 'Purple'",
                 "e", 0},
        BadInput{"NullForBool", R"({"fragile": null, "id": 2})", "fragile: expected a bool, found null",
                 "crate", 2}),
    [](const ::testing::TestParamInfo<BadInput>& i) { return std::string(i.param.name); });

TEST_F(JsonRecordTest, EveryBadFieldIsReported) {
    Crate r;
    std::string error;
    // Two bad fields ahead of a good one: both are reported, and fragile is still set.
    EXPECT_FALSE(readRecord(r, R"({"label": 1, "weight": "w", "fragile": true})", &error));
    EXPECT_NE(error.find("label:"), std::string::npos) << error;
    EXPECT_NE(error.find("weight:"), std::string::npos) << error;
    EXPECT_TRUE(r.fragile);

    // With a ReadContext the messages come as a list, one entry per bad value in the order of the
    // fields, where the string overload gives a single text.
    ReadContext ctx;
    EXPECT_FALSE(readRecord(r, Json::parse(R"({"id": "x", "codes": [1, "2"]})"), ctx));
    EXPECT_EQ(ctx.errors(), (std::vector<std::string>{"id: expected a number, found string",
                                                      "codes/1: expected a number, found string"}));
}

TEST_F(JsonRecordTest, UnregisteredTypeIsAnError) {
    NeverRegistered n;
    std::string error;
    EXPECT_FALSE(readRecord(n, R"({"x": 1})", &error));
    EXPECT_NE(error.find("not registered"), std::string::npos) << error;
    // The object stays untouched, as the reader has no field list for its type.
    EXPECT_EQ(n.x, 0);
}

TEST_F(JsonRecordTest, InvalidUtf8IsWrittenWithoutThrowing) {
    Badge b;
    // The bytes FF and FE never occur in valid UTF-8, so the text cannot be written to JSON as it
    // stands.
    b.text = "bad \xff\xfe byte";
    std::string text;
    EXPECT_NO_THROW(text = writeRecord(b));
    Badge back;
    ASSERT_TRUE(readRecord(back, text));
    // What takes the place of the bad bytes is left open: the start has to survive, and the text
    // has to differ from the original.
    EXPECT_EQ(back.text.rfind("bad ", 0), 0u);
    EXPECT_NE(back.text, b.text);
}

class JsonRecordFileTest : public JsonRecordTest {
protected:
    void SetUp() override {
        // The override hides the base fixture's SetUp, so without this call the record types might
        // not be registered.
        JsonRecordTest::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "vrs-records-XXXXXX").string();
        // mkdtemp replaces the six X characters in the string itself and creates the directory, so
        // it needs a writable buffer, and tmpl holds the real path afterwards. Each test gets a
        // directory of its own.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        // With an error_code a failed removal does not throw out of TearDown.
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(JsonRecordFileTest, SaveAndLoadRoundTripAndErrorsNameTheFile) {
    Crate c;
    c.label = "saved";
    c.parts = {{"p", 4}};
    fs::path file = dir_ / "Crate.json";
    std::string error;
    ASSERT_TRUE(saveRecordFile(file, c, &error)) << error;
    // The file holds the text of writeRecord plus a final newline.
    EXPECT_EQ(*readFile(file), writeRecord(c) + "\n");

    Crate back;
    ASSERT_TRUE(loadRecordFile(file, back, &error)) << error;
    EXPECT_EQ(back.label, "saved");
    ASSERT_EQ(back.parts.size(), 1u);
    EXPECT_EQ(back.parts[0].count, 4);

    EXPECT_FALSE(loadRecordFile(dir_ / "missing.json", back, &error));
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;

    // This text parses but has the wrong kind of value, so the message has to name both the file
    // and the field.
    ASSERT_TRUE(atomicWrite(file, R"({"label": 3})"));
    EXPECT_FALSE(loadRecordFile(file, back, &error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("label: expected a string"), std::string::npos) << error;

    std::vector<Part> parts{{"x", 1}, {"y", 2}};
    fs::path listFile = dir_ / "Parts.json";
    // Lists have save and load functions of their own, because the top level of the file is then
    // an array and not an object.
    ASSERT_TRUE(saveRecordListFile(listFile, parts, &error)) << error;
    std::vector<Part> partsBack;
    ASSERT_TRUE(loadRecordListFile(listFile, partsBack, &error)) << error;
    ASSERT_EQ(partsBack.size(), 2u);
    EXPECT_EQ(partsBack[1].name, "y");
}

} // namespace
