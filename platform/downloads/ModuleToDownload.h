#pragma once
// A row of the platform download route: hands the selected module's file to the platform download
// service, follows its percentage every frame and removes itself when the file is in place.
#include "engine/core/Component.h"
#include "platform/catalogue/CatalogueRecords.h"

#include <cstdint>
#include <string>

namespace engine {
template <class T> class TypeBuilder;
}

class ModuleToDownload : public engine::Component {
public:
    ModulePtr module;
    std::int64_t downloadId = -1;
    // The library updates one row at a time; a row polls only while this is set.
    bool isBeingUpdated = true;
    float progress = 0.0f; // 0 to 1

    // Stops the transfer; nothing stays under the file's name.
    void CancelDownload();

    // The address and local name a row uses for a module on this platform; false for a module that
    // gets no transfer from a row (Vid2D, MultiVid, no file).
    static bool RowTransfer(engine::World& world, const Module& module, std::string& url,
                            std::string& fileName);

    static void describe(engine::TypeBuilder<ModuleToDownload>& t);

protected:
    void awake() override;
    void update() override;

private:
    void finish();
};
