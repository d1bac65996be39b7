// The built program's exit statuses and output, one row per way a run can end.
#include "AppTestUtil.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using vrs::test::FreshDir;
using vrs::test::runVrsafety;
using vrs::test::writeText;

// kCases copies this string while it is being built. Namespace-scope objects in one file are
// initialised in order of definition, so this one has to stay above the table.
const std::string kWalkthrough = VRS_TEST_DIR "/../demo/walkthrough.json";

// Rows fill this struct by position, so a field added in the middle shifts the values after it in
// the whole table.
struct Case {
    // Becomes part of the test's name, so it must be unique and hold just letters, digits and
    // underscores. The test body also compares it with "Help".
    const char* name;
    std::vector<std::string> args;
    std::string script; // written to script.json and passed with --script when set
    // Pairs of path and text, with paths relative to the run's own directory. They are written
    // before the program starts.
    std::vector<std::pair<std::string, std::string>> files;
    // In the rows below, 0 is a run that ended well, 1 a script that failed while running, 2 a bad
    // option, script or settings file, and 3 a scene that could not be opened.
    int code;
    std::vector<std::string> out; // fragments standard output must hold
    std::vector<std::string> err; // fragments standard error must hold; none: it must be empty
};

// The two MaxSeconds rows belong together: reaching the limit gives status 1 while a script still
// has a step waiting, but 0 when there is no script to cut short.
const Case kCases[] = {
    {"DemoWalkthroughPasses",
     {"--scene", "Demo", "--script", kWalkthrough, "--platform", "Quest"},
     "",
     {},
     0,
     {"platform Quest", "Demo scene started", "Script passed: all 6 steps held"},
     {}},
    {"FailingStepIsNamed",
     {"--scene", "Demo"},
     R"({"steps": [{"do": "waitLog", "text": "Demo scene started"}, {"do": "expectScene", "name": "Library"}]})",
     {},
     1,
     {"Script failed at step 2 (expectScene): the active scene is 'Demo', expected 'Library'"},
     {}},
    {"MissingObjectFailsExpectInactive",
     {"--scene", "Demo"},
     R"({"steps": [{"do": "expectInactive", "object": "Greeter/Nothing"}]})",
     {},
     1,
     {"Script failed at step 1 (expectInactive): object 'Greeter/Nothing' is missing"},
     {}},
    {"QuitBeforeTheScriptEndsFails",
     {"--scene", "Demo"},
     R"({"steps": [{"do": "waitLog", "text": "Demo scene started"}, {"do": "wait", "seconds": 10}]})",
     {},
     1,
     {"Application quit", "Script failed at step 2 (wait): the application quit before the script ended"},
     {}},
    {"MaxSecondsCapsAScript",
     {"--scene", "Demo", "--max-seconds", "0.5"},
     R"({"steps": [{"do": "wait", "seconds": 2}]})",
     {},
     1,
     {"0.50 Run ended after --max-seconds 0.5", "step 1 (wait): the run reached --max-seconds 0.5"},
     {}},
    {"MaxSecondsEndsAPlainRun",
     {"--scene", "Demo", "--max-seconds", "1"},
     "",
     {},
     0,
     {"1.00 Run ended after --max-seconds 1"},
     {}},
    {"DemoQuitsByItself",
     {"--scene", "Demo"},
     "",
     {},
     0,
     {"Demo finished: quitting", "Application quit"},
     {}},
    {"HeadlessScreenshot",
     {"--scene", "Demo", "--max-seconds", "0.1", "--screenshot", "shot.png"},
     "",
     {},
     0,
     {"Screenshot written to shot.png"},
     {}},
    {"SceneFromAFolder",
     {"--scene", "mine:Small", "--max-seconds", "0.1"},
     "",
     {{"mine/Small.scene.json", R"({"objects": [{"name": "Lonely"}]})"}},
     0,
     {"Run ended"},
     {}},
    {"BrokenSceneFileIsRejected",
     {"--scene", "broken:Broken"},
     "",
     {{"broken/Broken.scene.json",
       R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})"}},
     3,
     {"Broken"},
     {"Broken.scene.json", "NoSuchType"}},
    {"SceneFileThatDoesNotParse",
     {"--scene", "broken:Bad"},
     "",
     {{"broken/Bad.scene.json", "{\"objects\": ["}},
     3,
     {},
     {"Bad.scene.json", "not valid JSON"}},
    {"UnknownScene", {"--scene", "Nowhere"}, "", {}, 3, {}, {"Scene 'Nowhere'", "not a known scene"}},
    {"UnknownFolder", {"--scene", "nofolder:X"}, "", {}, 3, {}, {"nofolder does not exist"}},
    {"BundleThatIsNotAnArchive",
     {"--scene", "x.bundle:Main"},
     "",
     {{"x.bundle", "zip"}},
     3,
     {},
     {"x.bundle: not a bundle"}},
    {"UnknownOption", {"--bogus"}, "", {}, 2, {}, {"--bogus", "--help"}},
    {"UnknownPlatform", {"--platform", "Xbox"}, "", {}, 2, {}, {"--platform", "Xbox"}},
    {"NegativeMaxSeconds", {"--max-seconds", "-1"}, "", {}, 2, {}, {"--max-seconds"}},
    {"SeedNotANumber", {"--seed", "abc"}, "", {}, 2, {}, {"--seed"}},
    {"MissingScriptFile", {"--script", "absent.json"}, "", {}, 2, {}, {"absent.json"}},
    {"UnknownStep",
     {},
     R"({"steps": [{"do": "wait", "seconds": 1}, {"do": "fly"}]})",
     {},
     2,
     {},
     {"step 2 (fly): unknown step 'fly'"}},
    {"StepArgumentMissing",
     {},
     R"({"steps": [{"do": "waitLog", "timeout": 1}]})",
     {},
     2,
     {},
     {"step 1 (waitLog): missing argument 'text'"}},
    {"ScriptNotJson", {}, "{\"steps\": [", {}, 2, {}, {"script.json", "not valid JSON"}},
    {"SettingsThatDoNotParse",
     {"--settings", "bad-settings.json"},
     "",
     {{"bad-settings.json", "{\"ContentUrl\": "}},
     2,
     {},
     {"bad-settings.json"}},
    {"Help", {"--help"}, "", {}, 0, {"--scene", "DIR:NAME", "--max-seconds", "Rift"}, {}},
};

// For "0.50 Run ended" the loop stops at i = 1 on the point, indexes 2 and 3 are the decimals, 4
// is the space and 5 starts the message. "0.5 Run" fails because the second decimal is missing.
bool isLogLine(const std::string& line) {
    // The bounds check comes first, so asking past the end of a short line answers false instead
    // of reading outside the string.
    auto digit = [&](size_t i) { return i < line.size() && line[i] >= '0' && line[i] <= '9'; };
    size_t i = 0;
    while (digit(i))
        ++i;
    // The last condition asks for at least one character after the space, so "1.00 " with no
    // message is not a log line.
    return i > 0 && i < line.size() && line[i] == '.' && digit(i + 1) && digit(i + 2) &&
           i + 3 < line.size() && line[i + 3] == ' ' && i + 4 < line.size();
}

class Executable : public testing::TestWithParam<Case> {};

TEST_P(Executable, ExitStatusAndOutput) {
    const Case& c = GetParam();
    FreshDir dir;
    std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // An empty script leaves --script out altogether, so a row cannot use it to test an empty
    // script file.
    if (!c.script.empty()) {
        writeText(dir / "script.json", c.script);
        args.insert(args.end(), {"--script", "script.json"});
    }
    for (auto& [path, text] : c.files)
        writeText(dir / path, text);

    auto r = runVrsafety(args, dir);
    // EXPECT rather than ASSERT: after a wrong status the fragments are still checked, so one run
    // shows all that differs.
    EXPECT_EQ(r.code, c.code) << "stdout:\n" << r.out << "stderr:\n" << r.err;
    for (auto& f : c.out)
        EXPECT_NE(r.out.find(f), std::string::npos) << "stdout lacks: " << f << "\n" << r.out;
    for (auto& f : c.err)
        EXPECT_NE(r.err.find(f), std::string::npos) << "stderr lacks: " << f << "\n" << r.err;
    // An empty err list is a check of its own: the error output must be exactly empty, so a stray
    // warning fails the row.
    if (c.err.empty()) {
        EXPECT_EQ(r.err, "");
    }
    // Rows ending in 2 or 3 stop here, so neither the log format nor the data directory is checked
    // for them.
    if (c.code != 0 && c.code != 1) return;
    // Help also ends in 0 but prints option text, not log lines, so it is told apart by name;
    // renaming the row would send it into the checks below. The std::string makes this compare
    // text, not pointers.
    if (std::string(c.name) == "Help") return;
    // Every line of a run is a log line: world seconds with two decimals, a space, the message.
    // Checked by hand: std::regex recurses per character and a catalogue line runs to kilobytes.
    std::istringstream lines(r.out);
    // getline drops the line break, so a blank line in the output arrives as an empty string and
    // fails the check.
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(isLogLine(line)) << line;
    // Nothing in this test creates "data", so finding it shows that the run made it from
    // --data-dir.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
}

INSTANTIATE_TEST_SUITE_P(Runs, Executable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

} // namespace
