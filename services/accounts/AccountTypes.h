#pragma once
// Registers the account holders (idempotent).
void registerAccountTypes();
