#pragma once

#include "Platform/Permissions.h"

namespace kuvo {

// Grants are set by the test; requests are counted so the prompt logic can be checked.
class FakePermissions : public Permissions {
public:
    bool accessibility = true;
    bool screenRecording = true;
    int accessibilityRequests = 0;
    int screenRecordingRequests = 0;
    int settingsOpened = 0;

    bool grantsAll = false;
    bool alwaysGranted() const override { return grantsAll; }
    bool accessibilityGranted() const override { return accessibility; }
    void requestAccessibility() override { ++accessibilityRequests; }
    bool screenRecordingGranted() const override { return screenRecording; }
    void requestScreenRecording() override { ++screenRecordingRequests; }
    bool openAccessibilitySettings() override { return ++settingsOpened, false; }
    bool openScreenRecordingSettings() override { return ++settingsOpened, false; }
};

} // namespace kuvo
