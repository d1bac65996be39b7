/*
 * Has the download manager set up when the component starts and answers two download events: a
 * completion hands the row list to removeFirstQueueRow, a cancellation raises isCancelling.
 */
#include "library/controllers/SSLibraryController.h"

#include "engine/core/TypeBuilder.h"
#include "library/controllers/LibraryController.h"
#include "platform/downloads/DownloadManager.h"

void SSLibraryController::start() {
    DownloadManager::Instance(world()).DownloadManagerSetup();
}

void SSLibraryController::OnModuleDownloadComplete() {
    removeFirstQueueRow(world(), downloadQueueRows);
}

void SSLibraryController::OnModuleDownloadCancelled() {
    // Only the flag changes here; the queue rows stay as they are.
    isCancelling = true;
}

void SSLibraryController::describe(engine::TypeBuilder<SSLibraryController>& t) {
    t.op("OnModuleDownloadComplete", &SSLibraryController::OnModuleDownloadComplete)
        .op("OnModuleDownloadCancelled", &SSLibraryController::OnModuleDownloadCancelled);
}
