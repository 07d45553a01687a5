#pragma once

#include "Platform/Notifications.h"

#include <QString>

namespace kuvo {

// Posts user notifications for the modules and reports whether they can reach the user.
class Notifier {
public:
    enum class Permission { notAsked, allowed, denied };

    // The sound the desktop plays with every notification of ours.
    static constexpr const char* defaultSound = "message-new-instant";

    explicit Notifier(Notifications& service) : service_(service) {}

    // The program's notifier. The composition root (or a test) sets what it returns; none before that.
    static Notifier* shared();
    static void setShared(Notifier* notifier);

    // Fire and forget. The caller's identifier decides what replaces what.
    void post(const QString& title, const QString& body, const QString& identifier, bool withSound = true);
    // Not asked before the first post; then allowed while the service answers, denied without one.
    Permission permission() const;
    // Nobody is prompted here: a notification service being there is the permission. Counts as asked.
    Permission requestPermission() {
        asked_ = true;
        return permission();
    }
    // Opens the desktop's notification settings where it has any.
    bool openSystemSettings() { return service_.openSettings(); }

private:
    Notifications& service_;
    bool asked_ = false;
};

} // namespace kuvo
