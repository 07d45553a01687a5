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
    // The service follows the notification daemon as it comes and goes, so this asks nobody.
    if (!service_.isAvailable()) return;
    service_.post({title, body, identifier, withSound ? QString::fromUtf8(defaultSound) : QString()});
}

Notifier::Permission Notifier::permission() const {
    if (!asked_) return Permission::notAsked;
    return service_.isAvailable() ? Permission::allowed : Permission::denied;
}

} // namespace kuvo
