#pragma once

#include "Platform/Notifications.h"

#include <vector>

namespace kuvo {

// Records what was posted; the test decides whether a service is there.
class FakeNotifications : public Notifications {
public:
    bool available = true;
    bool known = true;
    bool closesBanners = true;
    std::vector<NotificationRequest> posted;
    int settingsOpened = 0;

    bool isAvailable() const override { return available; }
    bool isKnown() const override { return known; }
    void post(const NotificationRequest& request) override { posted.push_back(request); }
    bool canCloseOthersBanners() const override { return closesBanners; }
    bool openSettings() override { return ++settingsOpened, false; }
};

} // namespace kuvo
