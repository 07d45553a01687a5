#pragma once

#include <QString>

namespace kuvo {

// One notification for the user. A repeated `identifier` replaces the notification posted under it.
struct NotificationRequest {
    QString title;
    QString body;
    QString identifier;
    QString soundName; // the sound theme's name; empty for silence
};

// The desktop's notification service.
class Notifications {
public:
    virtual ~Notifications() = default;
    // Whether a service is there to take notifications; false also when the user turned ours off.
    virtual bool isAvailable() const = 0;
    // False only while the service's presence is still being found out: a post made then waits for the
    // answer and goes out if the service is there.
    virtual bool isKnown() const { return true; }
    // Fire and forget: returns at once; a service that is missing drops it.
    virtual void post(const NotificationRequest& request) = 0;
    // Whether another program's banner on screen (the desktop's own "connected" notice) can be closed by
    // us: a switch for that is offered only then.
    virtual bool canCloseOthersBanners() const = 0;
    // Opens the desktop's notification settings; false when there is nothing to open.
    virtual bool openSettings() = 0;
};

} // namespace kuvo
