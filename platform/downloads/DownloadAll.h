#pragma once
// The download-all button of the library: tells whether every module's files are on the device,
// fetches the missing ones through the download queue, shows a cancel-all button meanwhile and keeps
// the library's play button locked during the run.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/catalogue/CatalogueRecords.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
template <class T> class TypeBuilder;
} // namespace engine

class DownloadAll : public engine::Component {
public:
    engine::Ref<engine::Button> cancelAllDownloadsButton;
    engine::Ref<engine::Button> playButton;
    engine::Ref<engine::Text> statusText;
    std::string preDownloadString = "Download All Lessons";
    std::string whileDownloadString = "Downloading ";
    std::string postDownloadString = "All Lessons Downloaded";
    bool isDownloadingAll = false;

    bool NeedsModules();
    // Modules of the catalogue, in catalogue order, whose files are missing; modules without a type
    // are neither playable nor downloadable and are left out.
    std::vector<ModulePtr> GetModsToDownload(const MasterData& masterData);
    void DownloadAllModules();
    void CancelDownload();
    void SetPlayButtonInteractivity(engine::Button* button);

    engine::Routine DownloadMissingModules();

    static void describe(engine::TypeBuilder<DownloadAll>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    engine::Routine startUp();
    engine::Button* downloadAllButton() const;
    void setStatus();

    engine::RoutineHandle run_;
    std::vector<ModulePtr> runModules_;
    std::vector<engine::Ref<engine::Button>> playActionAdded_;
};
