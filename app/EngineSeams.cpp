#include "app/EngineSeams.h"

#include "app/Application.h"
#include "engine/bundle/Bundle.h"

namespace vrs {

void installEngineSeams() {
    // --scene FILE.bundle:NAME plays a scene of a bundle.
    Application::registerSceneContainer(
        ".bundle", [](engine::World& w, const std::filesystem::path& file, std::string& error) {
            return engine::BundleRegistry::of(w).open(file, error) != nullptr;
        });
}

} // namespace vrs
