#pragma once
// The launch scene's logic: it holds the user there until the catalogue is available, then hands
// over to the stereo-choice scene; and the next-scene choice between the language selection, the
// disclaimer and the library, which the scenes after it call.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {
class World;
template <class T> class TypeBuilder;
} // namespace engine

class LaunchManager : public engine::Component {
public:
    static constexpr const char* kStereoChoiceScene = "ToggleStereo";
    static constexpr const char* kLanguageScene = "LanguageSelectionScene";
    static constexpr const char* kDisclaimerScene = "DisclaimerScene";
    static constexpr const char* kLibraryScene = "Library";

    // Loads the language selection while no language is chosen and some are offered, else the
    // library once the disclaimer is accepted, else the disclaimer scene.
    void LoadNextScene();
    // The scene LoadNextScene loads for the world's catalogue.
    static std::string NextSceneName(engine::World& world);

    static void describe(engine::TypeBuilder<LaunchManager>& t);

protected:
    void start() override;

private:
    // One check a frame, the first in the frame the component starts.
    engine::Routine WaitForCatalogue();
};
