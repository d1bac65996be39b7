#pragma once
// Registers the subtitle player (idempotent).
void registerSubtitleTypes();
