#pragma once
// Registers the catalogue records and the app data store (idempotent).
void registerCatalogueTypes();
