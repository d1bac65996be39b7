#pragma once
// Registers the video-module controls and the video clip asset loader (idempotent).
void registerVideoTypes();
