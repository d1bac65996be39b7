/*
 * Extends DriverScene by changing its scene JSON before loading. The base constructor is told not
 * to load; it runs the edit made by withVideo, and the constructor here then writes settings and
 * files and calls load() itself. The free functions build JSON fragments whose references are
 * object paths, so object names and paths have to change together. The accessors look components
 * up by the same paths, and the stepping helpers advance the world in steps of 0.02 s.
 */
#pragma once
// The driver scene with what video phases need: a video player on the screen, a world-space and a
// screen-space control bar (buttons laid out as the bar expects, a timeline, a captions box with
// its subtitle display) and the rig wiring, whose head is every platform's view. Relative clip
// locations resolve against the test clips' folder.
#include "engine/data/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/video/VideoPlayer.h"
#include "media/subtitles/SubtitleDisplayer.h"
#include "media/video/VideoModuleControls.h"
#include "media/video/VideoModuleTimeline.h"
#include "test_driver_fixture.h"

#include <filesystem>

namespace vrs::test {

// VRS_TEST_DIR has to be defined by the build as a path string.
inline const std::filesystem::path kClipFolder = std::filesystem::path(VRS_TEST_DIR) / "media/fixtures";

// json::array keeps the component list an array; in nlohmann json, plain braces holding just pairs
// that start with a string become an object.
inline json labelled(const std::string& name) {
    return {{"name", name}, {"components", json::array({{{"type", "Text"}}})}};
}

// A play or mute button: the icon on the second child, the caption on the first child of the third.
inline json iconButton(const std::string& name) {
    // The empty Frame takes index 0, so the icon is child 1 and the caption's label is child 0 of
    // child 2.
    return {
        {"name", name},
        {"components", json::array({{{"type", "Image"}}})},
        {"children", json::array({{{"name", "Frame"}},
                                  {{"name", "Icon"}, {"components", json::array({{{"type", "Image"}}})}},
                                  {{"name", "Caption"}, {"children", json::array({labelled("Label")})}}})}};
}

// The whole bar and its Buttons group start with alpha 0 and inactive, so a test that finds them
// visible knows that the code under test showed them.
inline json controlBar(const std::string& name) {
    // Prefixing paths with the bar's own name keeps two bars apart: "WorldBar/Buttons/Play" and
    // "ScreenBar/Buttons/Play".
    const std::string at = name + "/";
    // ref is qualified because a std::string argument also brings in std::ref by
    // argument-dependent lookup, and for a temporary string its deleted overload would win.
    json bar = {{"type", "VideoModuleControls"},
                {"buttonsGroup", vrs::test::ref(at + "Buttons")},
                {"playButton", vrs::test::ref(at + "Buttons/Play")},
                {"muteButton", vrs::test::ref(at + "Buttons/Mute")},
                {"ccButton", vrs::test::ref(at + "Buttons/CC")},
                {"captionsTextBox", vrs::test::ref(at + "Captions")},
                {"brightmoorBlue", {0.1, 0.5, 0.9, 1}}};
    json subtitles = {{"type", "SubtitleDisplayer"},
                      {"subtitleTextBox", vrs::test::ref(at + "Captions/Label")},
                      {"backingBox", vrs::test::ref(at + "Captions")},
                      {"backingBoxVisible", {0, 0, 0, 0.6}},
                      {"backingBoxGone", {0, 0, 0, 0}}};
    // The CC button has no icon: its label is child 1, directly after the frame.
    json buttons = {
        {"name", "Buttons"},
        {"active", false},
        {"components", json::array({{{"type", "CanvasGroup"}, {"alpha", 0}}})},
        {"children", json::array({iconButton("Play"),
                                  iconButton("Mute"),
                                  {{"name", "CC"},
                                   {"children", json::array({{{"name", "Frame"}}, labelled("Label")})}}})}};
    json timeline = {
        {"name", "Timeline"},
        {"components", json::array({{{"type", "VideoModuleTimeline"},
                                     {"timelineSlider", vrs::test::ref(at + "Timeline/Slider")},
                                     {"timelineText", vrs::test::ref(at + "Timeline/Text")}}})},
        {"children", json::array({{{"name", "Fill"}, {"components", json::array({{{"type", "Image"}}})}},
                                  {{"name", "Slider"}, {"components", json::array({{{"type", "Slider"}}})}},
                                  labelled("Text")})}};
    json captions = {{"name", "Captions"},
                     {"transform", {{"position", {0, 100, 0}}}},
                     {"components", json::array({{{"type", "Image"}}})},
                     {"children", json::array({labelled("Label")})}};
    return {{"name", name},
            {"active", false},
            {"components", json::array({{{"type", "CanvasGroup"}, {"alpha", 0}}, bar, subtitles})},
            {"children", json::array({buttons, timeline, captions})}};
}

// Keys in extra replace the two defaults, so a caller can even change phaseType. extra must be a
// JSON object, because update throws on other types.
inline json playbackPhase(const std::string& location, json extra = json::object()) {
    json p = {{"phaseType", "Playback"}, {"clipLocation", location}};
    p.update(extra);
    return p;
}

struct VideoOptions {
    bool debugKeys = false;
    std::map<std::string, std::string> files; // more files of the scene's source
    // Left empty, the world keeps its own data folder.
    std::filesystem::path dataDir;
};

struct VideoPhaseScene : DriverScene {
    VideoPhaseScene(const std::string& platform, json phases, const std::function<void(json&)>& edit = {},
                    const VideoOptions& options = {})
        : DriverScene(platform, std::move(phases), withVideo(edit), false) {
        // Written before load(), because loading also runs the first step. The trailing slash lets
        // a relative clip name follow directly.
        engine::Settings::of(world).set("ContentUrl", "file://" + kClipFolder.string() + "/");
        engine::Settings::of(world).set("debugKeys", options.debugKeys ? "true" : "false");
        // Runs after the base constructor stored its files, so an entry with the same path, such
        // as "main.scene.json", replaces the generated one.
        for (const auto& [path, text] : options.files)
            source->files[path] = text;
        if (!options.dataDir.empty()) world.paths().setDataDir(options.dataDir);
        load();
    }

    // Static because it is called while the base class is still being built. The caller's edit is
    // captured by value and runs last, so it can also change the video objects.
    static std::function<void(json&)> withVideo(const std::function<void(json&)>& edit) {
        return [edit](json& scene) {
            // Existing objects are changed in this loop and new ones appended after it, since
            // appending could invalidate the iteration.
            for (json& o : scene["objects"]) {
                if (o["name"] == "Screen")
                    o["components"] = json::array({{{"type", "VideoPlayer"}, {"playOnAwake", false}}});
                if (o["name"] == "DynamicScenerioBuilder") {
                    // Index 0 is the driver, which sceneJson puts first in the component list. The
                    // bars named here are appended further down.
                    o["components"][0]["playbackControls"] = ref("WorldBar");
                    o["components"][0]["SSPlaybackControls"] = ref("ScreenBar");
                    o["components"][0]["environment"] = ref("Environment");
                }
            }
            scene["objects"].push_back(controlBar("WorldBar"));
            scene["objects"].push_back(controlBar("ScreenBar"));
            scene["objects"].push_back({{"name", "Environment"}});
            const std::string head = "Rig/Offset/Body/Neck/Head";
            json wiring = {{"type", "MultiplatformMiscSetup"}, {"m_MultiplatformSetup", ref("Setup")}};
            for (const char* field :
                 {"m_RiftPlayer", "m_GoPlayer", "m_QuestPlayer", "m_CardboardPlayer", "m_WebGLPlayer"})
                wiring[field] = vrs::test::ref(head);
            scene["objects"].push_back({{"name", "RigWiring"}, {"components", json::array({wiring})}});
            if (edit) edit(scene);
        };
    }

    engine::VideoPlayer* player() const { return obj("Screen")->getComponent<engine::VideoPlayer>(); }
    VideoModuleControls* bar(const std::string& name = "WorldBar") const {
        return obj(name)->getComponent<VideoModuleControls>();
    }
    SubtitleDisplayer* subtitles(const std::string& name = "WorldBar") const {
        return obj(name)->getComponent<SubtitleDisplayer>();
    }
    VideoModuleTimeline* timeline(const std::string& name = "WorldBar") const {
        return obj(name + "/Timeline")->getComponent<VideoModuleTimeline>();
    }
    std::string text(const std::string& path) const {
        engine::SceneObject* o = obj(path);
        auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    double now() const { return engine::ticksToSeconds(world.time().ticks()); }

    // Steps until the condition holds; false after the given world seconds.
    template <class F> bool stepUntil(F condition, double seconds) {
        // Checks before each step and once after the last. One second allows 51 steps, and 0
        // seconds still allows one.
        for (int i = 0; i < static_cast<int>(seconds / 0.02) + 1; ++i) {
            if (condition()) return true;
            world.step();
        }
        return condition();
    }
    void stepFor(double seconds) {
        // Adding 0.5 rounds to the nearest step count, so a quotient just under a whole number
        // does not lose a step: 0.5 s gives 25.
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i)
            world.step();
    }
    // The time of the first log message containing text; -1 when none.
    double timeOf(const std::string& text) const {
        for (auto& e : log.entries())
            if (e.message.find(text) != std::string::npos) return e.time;
        return -1.0;
    }
};

} // namespace vrs::test
