#pragma once
// Registers the download manager, its helpers and the download-all button (idempotent).
void registerDownloadTypes();
