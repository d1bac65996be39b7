// The library's image loader: category icons and module thumbnails cached under the data folder's
// "icons/", fetched from the content store's "icons/" when missing.
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "library/controllers/LibraryController.h"
#include "platform/catalogue/DataManager.h"
#include "platform/downloads/DownloadManager.h"

#include <filesystem>
#include <memory>

namespace {

void setModuleImageAlpha(const engine::Ref<engine::Image>& image, float alpha) {
    if (auto* i = image.get()) i->color = engine::Color{1.0f, 1.0f, 1.0f, alpha};
}

// The decoded picture, or null (and the file deleted, so it is fetched again) when it does not decode.
std::shared_ptr<engine::Texture2D> decodeCached(engine::World& w, const std::filesystem::path& path) {
    // A file that can't be read takes the same path as one that does not decode: warning,
    // deletion, null.
    auto bytes = engine::readFile(path);
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    if (bytes && texture->loadImage(*bytes)) return texture;
    w.log().warning("The cached picture " + path.string() + " does not decode: deleted");
    engine::removeFile(path);
    return nullptr;
}

} // namespace

// Works through the names one after another, pairing names[i] with images[i]. Both lists are taken
// by value because the routine suspends between pictures and must not depend on the caller's
// vectors still existing.
engine::Routine LibraryController::SetImages(std::vector<engine::Ref<engine::Image>> images,
                                             std::vector<std::string> names) {
    auto& w = world();
    const std::filesystem::path cache = std::filesystem::path(DataManager::Instance(w).FilePath()) / "icons";
    engine::ensureDir(cache);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = names[i];
        std::shared_ptr<engine::Texture2D> texture;
        // The name becomes part of a path on disk, so it is checked before being joined to the
        // cache folder. A rejected name leaves the texture null and ends in the transparent branch
        // below.
        if (!engine::safeFileName(name)) {
            w.log().error("Picture name rejected: " + name);
        } else {
            const std::filesystem::path path = cache / name;
            if (engine::fileExists(path)) texture = decodeCached(w, path);
            // One test covers both a missing file and one that decodeCached has just deleted.
            if (!texture) {
                setModuleImageAlpha(m_ModuleImage, 0.0f);
                const std::string relative = "icons/" + name;
                co_await DownloadManager::DownloadFile(w, relative);
                // Success is judged only by the file being there: for "a.png" the request is
                // "icons/a.png" and the result is looked for in the cache folder as a.png.
                if (engine::fileExists(path)) texture = decodeCached(w, path);
            }
        }
        if (texture) {
            setModuleImageAlpha(m_ModuleImage, 1.0f);
            // The image is looked up after the download wait, and skipped when its reference gives
            // null or there are more names than images.
            if (auto* image = i < images.size() ? images[i].get() : nullptr)
                image->sprite = engine::Sprite::create(texture, nullptr, glm::vec2(0.0f, 0.0f));
        } else {
            setModuleImageAlpha(m_ModuleImage, 0.0f);
        }
        // Gives up the frame after each picture, so a list that is already fully cached is not
        // decoded in one go.
        co_await engine::nextFrame();
    }
}

engine::Routine LibraryController::SetImage(engine::Ref<engine::Image> image, std::string name) {
    std::vector<engine::Ref<engine::Image>> images{image};
    std::vector<std::string> names{name};
    co_await SetImages(images, names);
}
