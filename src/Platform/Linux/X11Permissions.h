#pragma once

#include "Platform/Permissions.h"

namespace kuvo {

// X11 lets every client read other windows and the screen: both grants hold, and there is no system
// settings pane to open.
class X11Permissions : public Permissions {
public:
    bool alwaysGranted() const override { return true; }
    bool accessibilityGranted() const override { return true; }
    void requestAccessibility() override {}
    bool screenRecordingGranted() const override { return true; }
    void requestScreenRecording() override {}
    bool openAccessibilitySettings() override { return false; }
    bool openScreenRecordingSettings() override { return false; }
};

} // namespace kuvo
