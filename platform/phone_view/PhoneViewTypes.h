#pragma once
// Registers the return from a module and the phones' view switch (idempotent).
void registerPhoneViewTypes();
