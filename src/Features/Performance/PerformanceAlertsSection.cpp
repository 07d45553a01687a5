/*
 * Fills the alerts section of the settings page with switches and percentage rows that write
 * straight to the monitor's settings, plus a test button. Controls take their starting state from
 * those settings when the section is built; a change copies the current settings, alters one field
 * and hands the whole set back. The permission row comes first if alerts aren't allowed, and
 * battery rows appear just on machines that have one. The monitor, and the notifier if given, must
 * outlive the section, since the handlers keep references or pointers to them.
 */
#include "Features/Performance/PerformanceAlertsSection.h"

#include "Features/Performance/AlertsMonitor.h"
#include "Features/Performance/NotificationPermissionRow.h"
#include "Features/Performance/PercentAlertRow.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/SettingRow.h"
#include "Support/Notifier.h"
#include "Support/Text.h"

namespace kuvo {

namespace {

// A switch bound to one field of the monitor's settings.
SettingToggle* alertsToggle(AlertsMonitor& alerts, const QString& title, const QString& subtitle,
                            bool AlertSettings::*field, const char* name) {
    // The member pointer picks the field, so one helper serves all the plain switches; the same
    // field is read here and written on a click.
    auto* row = new SettingToggle(title, subtitle, alerts.settings().*field);
    row->label()->subtitle()->setWrapping(true);
    row->toggle()->setObjectName(QStringLiteral("kuvo.performance.alert.") + QString::fromUtf8(name));
    QObject::connect(row->toggle(), &QAbstractButton::clicked, row, [&alerts, field](bool on) {
        // Copied at the moment of the click, not when the row is made: a copy from then would undo
        // what other rows have changed since.
        AlertSettings settings = alerts.settings();
        settings.*field = on;
        alerts.setSettings(settings);
    });
    return row;
}

// Binds two fields to one row, the percentage and its switch. They are written separately, so
// switching an alert off keeps its percentage for the next time.
PercentAlertRow* alertsPercentRow(AlertsMonitor& alerts, const QString& title, const QString& subtitle,
                                  double AlertSettings::*percent, bool AlertSettings::*on, double minimum,
                                  double maximum, const char* name) {
    auto* row = new PercentAlertRow(title, subtitle, alerts.settings().*percent, minimum, maximum,
                                    alerts.settings().*on);
    row->setObjectName(QStringLiteral("kuvo.performance.alert.") + QString::fromUtf8(name));
    // The row is also the context object, so the connection ends with it. The value arrives
    // already held to the range.
    QObject::connect(row, &PercentAlertRow::percentChosen, row, [&alerts, percent](double value) {
        AlertSettings settings = alerts.settings();
        settings.*percent = value;
        alerts.setSettings(settings);
    });
    QObject::connect(row, &PercentAlertRow::switched, row, [&alerts, on](bool value) {
        AlertSettings settings = alerts.settings();
        settings.*on = value;
        alerts.setSettings(settings);
    });
    return row;
}

} // namespace

PerformanceAlertsSection::PerformanceAlertsSection(AlertsMonitor& alerts, Notifier* notifier, bool hasBattery,
                                                   QWidget* parent)
    : KuvoSection(
          T("Alerts"),
          T("Checked every minute, and only the cheap things: CPU, memory, disk, temperature and "
            "battery. Battery degrees only while plugged in, every two minutes. Each alert fires once "
            "and won't repeat until things are back to normal (the unplug one, on the next charge). "
            "With all of them off, nothing is measured at all."),
          parent) {
    footer()->setFont(KuvoRow::subtitleFont());
    const AlertSettings& settings = alerts.settings();
    // Decided once, while the section is built; a permission granted later doesn't remove the row
    // from here.
    if (alerts.permission() != Notifier::Permission::allowed)
        addRow(new NotificationPermissionRow(alerts.permission(),
                                             [&alerts, notifier] { permissionAction(alerts, notifier); }));
    // The thresholds in this and the following subtitles are put into the text once; a later
    // change of settings doesn't rewrite them here.
    addRow(alertsToggle(alerts, T("The CPU has been maxed out"), cpuSubtitle(settings.cpuThreshold),
                        &AlertSettings::cpuEnabled, "cpu"));
    addRow(alertsToggle(
        alerts, T("Memory pressure critical"),
        T("When almost all memory is in use (over 95% by the kernel's count) or over a quarter of it "
          "is kept compressed in zswap."),
        &AlertSettings::memoryEnabled, "memory"));
    addRow(alertsToggle(alerts, T("Running low on disk"), diskSubtitle(settings.diskFreeGB),
                        &AlertSettings::diskEnabled, "disk"));
    addRow(alertsToggle(alerts, T("Your computer is heating up"),
                        T("When the processor starts throttling to cool down."),
                        &AlertSettings::thermalEnabled, "thermal"));
    if (hasBattery) {
        // Held to 5 to 50, while the unplug alert below runs from 50 to 100, so the buttons can't
        // move the low limit above the high one.
        addRow(alertsPercentRow(alerts, T("Low battery: plug in"),
                                lowBatterySubtitle(settings.batteryPercent), &AlertSettings::batteryPercent,
                                &AlertSettings::batteryEnabled, 5, 50, "battery"));
        addRow(alertsPercentRow(alerts, T("You can unplug now"), unplugSubtitle(settings.unplugPercent),
                                &AlertSettings::unplugPercent, &AlertSettings::unplugEnabled, 50, 100,
                                "unplug"));
        addRow(alertsToggle(alerts, T("The battery gets hot while charging"),
                            T("Above %@ °C while plugged in, which is when it wears the most.", 40),
                            &AlertSettings::batteryHeatEnabled, "batteryHeat"));
    }
    auto* test = new KuvoButtonStyle(T("Send a test alert"), KuvoControlSize::small);
    test->setObjectName(QStringLiteral("kuvo.performance.testAlert"));
    // Without a notifier there is nothing to post with, so the button is greyed out; the handler
    // checks again before it dereferences the pointer.
    test->setEnabled(notifier != nullptr);
    connect(test, &QAbstractButton::clicked, this, [&alerts, notifier] {
        if (notifier) sendTestAlert(alerts, *notifier);
    });
    auto* testRow = new SettingRow(T("Test the alerts"),
                                   T("Sends one now so you can see where and how they arrive. With Do Not "
                                     "Disturb on, the desktop may keep it in its notification list without "
                                     "showing it."),
                                   test);
    // Lets the long explanation run over several lines instead of widening the page.
    testRow->label()->subtitle()->setWrapping(true);
    addRow(testRow);
}

QString PerformanceAlertsSection::cpuSubtitle(double threshold) {
    // The doubled percent sign prints a single one: a threshold of 90 reads "above 90% for 15
    // minutes straight".
    return T("Warn if it goes above %@%% for 15 minutes straight.", AlertSettings::wholeNumber(threshold));
}

QString PerformanceAlertsSection::diskSubtitle(double freeGB) {
    return T("Below %@ GB free.", AlertSettings::wholeNumber(freeGB));
}

QString PerformanceAlertsSection::lowBatterySubtitle(double percent) {
    // Takes the same setting as the row's stepper, so at 20 the text reads "Below 20% and
    // unplugged".
    return T("Below %@%% and unplugged.", AlertSettings::wholeNumber(percent));
}

QString PerformanceAlertsSection::unplugSubtitle(double percent) {
    return T(
        "When it reaches %@%% while plugged in. Handy on laptops that can't stop charging by themselves.",
        AlertSettings::wholeNumber(percent));
}

void PerformanceAlertsSection::sendTestAlert(AlertsMonitor& alerts, Notifier& notifier, const QUuid& id) {
    // The id becomes part of the notification's own identifier, so tests sent with different ids
    // have different identifiers.
    notifier.post(T("Kuvo Control test alert"), T("This is how Performance alerts will reach you."),
                  QStringLiteral("alert.test.") + id.toString(QUuid::WithoutBraces));
    // Has the monitor look at the permission again right after the post, not before it.
    alerts.refreshPermission();
}

void PerformanceAlertsSection::permissionAction(AlertsMonitor& alerts, Notifier* notifier) {
    // Asking goes through the monitor and works without a notifier. In the other states the
    // desktop's settings are opened, which needs one; with a null notifier the click does nothing.
    // The choice is made from the permission at the time of the click, which may differ from the
    // one the row's button was labelled for.
    if (alerts.permission() == Notifier::Permission::notAsked)
        alerts.askForPermission();
    else if (notifier)
        notifier->openSystemSettings();
}

} // namespace kuvo
