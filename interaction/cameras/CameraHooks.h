#pragma once
// The observation pop-up the desktop camera keeps a reference to; implemented above, in the
// scenario's observation phases.
class ObjectPopup {
public:
    virtual ~ObjectPopup() = default;
};
