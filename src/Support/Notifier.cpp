#include "Support/Notifier.h"

namespace kuvo {

namespace {
Notifier* sharedNotifier = nullptr;
} // namespace

Notifier* Notifier::shared() {
    return sharedNotifier;
}

void Notifier::setShared(Notifier* notifier) {
    sharedNotifier = notifier;
}

void Notifier::post(const QString& title, const QString& body, const QString& identifier, bool withSound) {
    asked_ = true;
    // The service follows the notification daemon as it comes and goes, so this asks nobody. One made
    // before the service knows is its to hold: dropped then, the first notification after start-up
    // would be lost.
    if (service_.isKnown() && !service_.isAvailable()) return;
    service_.post({title, body, identifier, withSound ? QString::fromUtf8(defaultSound) : QString()});
}

Notifier::Permission Notifier::permission() const {
    if (!asked_) return Permission::notAsked;
    return service_.isAvailable() ? Permission::allowed : Permission::denied;
}

} // namespace kuvo
