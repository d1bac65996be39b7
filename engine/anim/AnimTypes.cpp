/*
 * Makes the animation components known to the type registry and installs loaders that turn JSON
 * files into clips, controllers and timelines. The loaders share one template that reads, parses
 * and reports errors, and differ just in the parse function they are given.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Timeline.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/TypeBuilder.h"
#include "engine/data/JsonRecord.h"
#include "engine/scene/Assets.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// Reads a JSON asset file with parse; errors name the file and the entry.
template <class T, class Parse> AssetLoader jsonLoader(Parse parse) {
    // The returned loader owns a copy of parse, so it stays usable after registerAnimTypes
    // returns. On failure it yields null and fills error with a single message, the first one that
    // parse recorded.
    return [parse](World&, const DataSource& source, const std::string& path,
                   std::string& error) -> std::shared_ptr<void> {
        auto text = source.read(path);
        if (!text) {
            error = "missing asset '" + path + "'";
            return nullptr;
        }
        Json j;
        std::string why;
        if (!parseJson(*text, j, &why)) {
            error = path + ": not valid JSON: " + why;
            return nullptr;
        }
        ReadContext ctx;
        std::shared_ptr<T> asset = parse(j, source, path, ctx);
        if (!asset) {
            error = path + ": " +
                    (ctx.errors().empty() ? std::string("could not be read") : ctx.errors().front());
            return nullptr;
        }
        return asset;
    };
}
} // namespace

void registerAnimTypes() {
    registerCoreTypes();
    // Animator stands for the whole group: once it is registered, a repeated call ends here.
    if (TypeRegistry::instance().find<Animator>()) return;
    registerComponent<Animator>("Animator");
    registerComponent<Animation>("Animation");
    registerComponent<Timeline>("Timeline");
    // Clips need this adapter because parseAnimationClip takes a default name, made from the path,
    // and no data source.
    registerAssetLoader<AnimationClip>(jsonLoader<AnimationClip>(
        [](const Json& j, const DataSource&, const std::string& path, ReadContext& ctx) {
            return parseAnimationClip(j, clipNameFromPath(path), ctx);
        }));
    registerAssetLoader<AnimatorController>(jsonLoader<AnimatorController>(parseAnimatorController));
    registerAssetLoader<TimelineAsset>(jsonLoader<TimelineAsset>(parseTimelineAsset));
}

} // namespace engine
