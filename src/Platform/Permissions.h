#pragma once

namespace kuvo {

// Grants the system asks of utilities that read other windows or the screen.
class Permissions {
public:
    virtual ~Permissions() = default;
    // Whether the system holds both grants for every program, so no prompt ever comes and no text needs
    // to say a feature depends on them.
    virtual bool alwaysGranted() const = 0;
    virtual bool accessibilityGranted() const = 0;
    // Shows the system's prompt where there is one; returns at once.
    virtual void requestAccessibility() = 0;
    virtual bool screenRecordingGranted() const = 0;
    virtual void requestScreenRecording() = 0;
    // Opens the system settings pane; false when the system has none to open.
    virtual bool openAccessibilitySettings() = 0;
    virtual bool openScreenRecordingSettings() = 0;
};

} // namespace kuvo
