/*
 * Gives the fuzz targets a one-time type registration, a way to pack several named files into one
 * input, and the table the regression test walks to pair corpus folders with functions. Targets
 * that need registered types call the registration at the top of each run, and the once-flag makes
 * repeats cheap.
 */
#include "tests/fuzz/FuzzTargets.h"

#include "app/RegisterTypes.h"
#include "app/TraineeInputSteps.h"
#include "engine/gl/GlModule.h"

#include <mutex>

namespace vrs::fuzz {

void registerOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerAllTypes();
        engine::gl::registerGlAssets();
        registerInputSteps();
    });
}

std::vector<std::pair<std::string, std::string>> splitFiles(std::string_view input,
                                                            const std::string& firstName) {
    std::vector<std::pair<std::string, std::string>> files{{firstName, ""}};
    // The marker starts with a newline, so "#file" at the very start of the input stays plain text
    // of the first file.
    constexpr std::string_view kMarker = "\n#file ";
    for (;;) {
        auto at = input.find(kMarker);
        if (at == std::string_view::npos) {
            files.back().second.append(input);
            break;
        }
        files.back().second.append(input.substr(0, at));
        input.remove_prefix(at + kMarker.size());
        auto end = input.find('\n');
        files.emplace_back(std::string(input.substr(0, end)), "");
        // A header cut off before its newline names an empty file; npos + 1 would wrap to 0 and
        // leave the name behind as content.
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    return files;
}

const std::vector<std::pair<const char*, Target>>& targets() {
    static const std::vector<std::pair<const char*, Target>> all = {
        {"scene", sceneFile},     {"bundle", bundle},
        {"catalogue", catalogue}, {"course_replies", courseReplies},
        {"settings", settings},   {"script", script},
        {"assets", assets},       {"subtitles", subtitles},
        {"languages", languages},
    };
    return all;
}

} // namespace vrs::fuzz
