#pragma once
// The world-space library's controller, as far as the catalogue and the downloads reach it: the
// download notices, stopping its download display, the play-or-download action and the
// module-selection event. The library screen itself comes later.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/downloads/LibraryHooks.h"

#include <vector>

namespace engine {
class SceneObject;
class World;
template <class T> class TypeBuilder;
} // namespace engine

class LibraryController : public engine::Component, public WorldSpaceLibrary {
public:
    // Rows of the on-screen download queue list, first row first.
    std::vector<engine::Ref<engine::SceneObject>> downloadQueueRows;
    engine::Ref<engine::SceneObject> progressBar;
    bool isCancelling = false;

    void OnModuleDownloadComplete() override;
    void OnModuleDownloadCancelled() override;
    void StopDownloads() override;
    // Plays the selected module when its files are present, else queues it by type.
    void DownloadOrPlayModule() override;
    // The root menu comes with the library screen; quiet until then.
    void StartRootMenu() override {}

    static void describe(engine::TypeBuilder<LibraryController>& t);

protected:
    void start() override;
};

// Removes (and destroys) the first row of a download queue list, when there is one.
void removeFirstQueueRow(engine::World& world, std::vector<engine::Ref<engine::SceneObject>>& rows);
