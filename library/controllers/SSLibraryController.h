#pragma once
// The screen-space library's controller, as far as the downloads reach it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class SSLibraryController : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> downloadQueueRows;
    bool isCancelling = false;

    void OnModuleDownloadComplete();
    void OnModuleDownloadCancelled();

    static void describe(engine::TypeBuilder<SSLibraryController>& t);

protected:
    void start() override;
};
