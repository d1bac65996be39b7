#include "platform/downloads/DownloadTypes.h"

#include "engine/core/TypeBuilder.h"

void registerDownloadTypes() {}
