#pragma once
// What the downloads tell the library above them and ask of it. The library controllers implement
// these beside their engine base; the download manager finds them when it is set up (each
// controller's start sets it up), the download-all button when it needs the world-space library, and
// the disclaimer panel, which opens the root menu.
#include "engine/base/CallbackList.h"

namespace engine {
class Button;
}

// Either library: the end of a module's download.
class ModuleDownloadNotices {
public:
    virtual ~ModuleDownloadNotices() = default;
    virtual void OnModuleDownloadComplete() = 0;
    virtual void OnModuleDownloadCancelled() = 0;
};

// The world-space library: told first whenever the scene holds one.
class WorldSpaceLibrary : public ModuleDownloadNotices {
public:
    // Declared for the download-all button, which subscribes to it; the library never raises it.
    engine::CallbackList<engine::Button*> OnModuleSelection;

    virtual void StopDownloads() = 0;
    virtual void DownloadOrPlayModule() = 0;
    // Builds the root menu again: once the disclaimer is accepted, after a language change.
    virtual void StartRootMenu() = 0;
    // The root menu of one library visit: the library's own start-up and the disclaimer panel both
    // ask for it; whichever asks first starts it, the other is ignored.
    virtual void StartVisitRootMenu() = 0;
};

// The screen-space library: told only when the scene holds no world-space one.
class ScreenSpaceLibrary : public ModuleDownloadNotices {};
