#pragma once

// python3-dbusmock services for the desktop tests, on the buses of scripts/with-desktop, and the small
// dbus-python scripts that drive them and read what they hold.

#include "Integration/DesktopSupport.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace kuvo::desktop {

// One dbusmock template, started for one test and stopped with it.
class DBusMock {
public:
    DBusMock(const QString& templateName, const QString& busName, bool systemBus);
    ~DBusMock();
    DBusMock(const DBusMock&) = delete;
    DBusMock& operator=(const DBusMock&) = delete;

    bool onBus() const;
    bool waitUntilOnBus() const;
    // Stops the service (SIGSTOP) so calls to it go unanswered until it goes on (SIGCONT): a hung service.
    void pause();
    void resume();

    static DBusMock logind();
    static DBusMock upower();

private:
    QString busName_;
    bool systemBus_;
    ChildProcess process_;
};

// Runs a short dbus-python script (given `system`, `session`, `dbus` and `json`) and returns what it printed.
QByteArray python(const QString& body);

// The inhibitors logind lists, as "what|who|why|mode".
QStringList inhibitors();

// The two inhibitors of a keep-awake session with the display kept on.
extern const QString kSystemInhibitor;
extern const QString kDisplayInhibitor;

// The Notify calls the notification-daemon template has logged, as objects with "title", "body" and "sound".
QJsonArray notifyCalls();

// UPower's display device as a discharging battery at `percentage`, and one line-power device.
void setUpPower(double percentage, bool charger);
void setPercentage(double percentage);
void setCharger(bool online);

} // namespace kuvo::desktop
