#include "Platform/Linux/LogindSystemSleep.h"

#include <QDBusConnection>

namespace kuvo {

LogindSystemSleep::LogindSystemSleep(QObject* parent) : SystemSleep(parent) {
    // Matched by the service's name, so a restarted logind is heard as well.
    QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(onPrepareForSleep(bool)));
}

void LogindSystemSleep::onPrepareForSleep(bool starting) {
    if (!starting) Q_EMIT didWake();
}

} // namespace kuvo
