#pragma once
// The screen-space library's controller, as far as the downloads reach it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/downloads/LibraryHooks.h"

#include <vector>

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class SSLibraryController : public engine::Component, public ScreenSpaceLibrary {
public:
    std::vector<engine::Ref<engine::SceneObject>> downloadQueueRows;
    bool isCancelling = false;

    void OnModuleDownloadComplete() override;
    void OnModuleDownloadCancelled() override;

    static void describe(engine::TypeBuilder<SSLibraryController>& t);

protected:
    void start() override;
};
