#pragma once

// The input kit's platform manager, permission requester and diagnostic screen.
void registerInputKitTypes();
