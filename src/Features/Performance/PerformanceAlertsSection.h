#pragma once

#include "KuvoKit/KuvoSection.h"

#include <QUuid>
#include <functional>

namespace kuvo {

class AlertsMonitor;
class Notifier;

// The alerts section of the performance page: the notification-permission row while notifications are
// not allowed, one switch per rule (with the battery rows only on a machine with a battery) and the test
// alert. Every change goes into the monitor's settings, which stores and applies them.
class PerformanceAlertsSection : public KuvoSection {
    Q_OBJECT
public:
    PerformanceAlertsSection(AlertsMonitor& alerts, Notifier* notifier, bool hasBattery,
                             QWidget* parent = nullptr);

    // Subtitles that show stored numbers as whole numbers, fraction dropped.
    static QString cpuSubtitle(double threshold);
    static QString diskSubtitle(double freeGB);
    static QString lowBatterySubtitle(double percent);
    static QString unplugSubtitle(double percent);

    // The test alert: posts it and learns the permission again.
    static void sendTestAlert(AlertsMonitor& alerts, Notifier& notifier,
                              const QUuid& id = QUuid::createUuid());
    // The permission row's button: asks when never asked, else opens the desktop's settings.
    static void permissionAction(AlertsMonitor& alerts, Notifier* notifier);
};

} // namespace kuvo
