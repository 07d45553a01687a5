/*
 * Runs python3-dbusmock services as child processes and drives them with short Python scripts. A
 * DBusMock starts its process at once, but the bus name appears later, so a test calls
 * waitUntilOnBus() before anything that needs the service. The functions that query or change a
 * mock hold no DBusMock: they start a new interpreter through python() and reach the service by
 * its bus name. setUpPower() has to come before setCharger(), which changes the line-power object
 * it adds.
 */
#include "Integration/DBusMock.h"

#include "Integration/DesktopSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <csignal>

namespace kuvo::desktop {

namespace {
const QString kPython = QStringLiteral("/usr/bin/python3"); // the system one, with the Debian modules
} // namespace

DBusMock::DBusMock(const QString& templateName, const QString& busName, bool systemBus)
    : busName_(busName), systemBus_(systemBus) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock")};
    if (systemBus) arguments << QStringLiteral("--system");
    arguments << QStringLiteral("--template") << templateName;
    process_.start(kPython, arguments);
}

DBusMock::~DBusMock() {
    // A process held by SIGSTOP does not act on SIGTERM until it goes on, so a paused mock would
    // use up the whole grace of stop() and then be killed.
    resume();
    process_.stop();
    // The name leaves the bus with the process; the next test must not see it.
    EXPECT_TRUE(waitUntil([this] { return !onBus(); }, 10s))
        << busName_.toStdString() << " is still on the bus: the next test would meet this stand-in";
}

// Copying is deleted and there is no move, so this works only because the returned temporary is
// built directly in the caller's object.
DBusMock DBusMock::logind() {
    return DBusMock(QStringLiteral("logind"), QStringLiteral("org.freedesktop.login1"), true);
}

DBusMock DBusMock::upower() {
    return DBusMock(QStringLiteral("upower"), QStringLiteral("org.freedesktop.UPower"), true);
}

void DBusMock::pause() {
    // processId() is 0 when nothing runs, and kill() with 0 would signal the test's own process
    // group.
    if (process_.processId() > 0) ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP);
}

void DBusMock::resume() {
    if (process_.processId() > 0) ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
}

bool DBusMock::onBus() const {
    const auto bus = systemBus_ ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(busName_).value();
}

bool DBusMock::waitUntilOnBus() const {
    return waitUntil([this] { return onBus(); }, 10s);
}

QByteArray python(const QString& body) {
    const QString script =
        QStringLiteral("import dbus, json\nsystem = dbus.SystemBus()\nsession = dbus.SessionBus()\n") + body;
    const auto result = run(kPython, {QStringLiteral("-c"), script});
    // A failing script fails the test without ending it: the caller still gets whatever was
    // printed, and the JSON readers below turn empty output into an empty list.
    EXPECT_TRUE(result.ok()) << result.err.toStdString();
    return result.out.trimmed();
}

QStringList inhibitors() {
    const QByteArray out = python(QStringLiteral(
        "m = dbus.Interface(system.get_object('org.freedesktop.login1', '/org/freedesktop/login1'),"
        " 'org.freedesktop.login1.Manager')\n"
        "print(json.dumps(['|'.join(str(x) for x in i[:4]) for i in m.ListInhibitors()]))\n"));
    QStringList list;
    for (const auto& value : QJsonDocument::fromJson(out).array())
        list << value.toString();
    return list;
}

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise stay private to this file.
const QString kSystemInhibitor = QStringLiteral("idle|Kuvo Control|Kuvo Control: mantener despierto|block");
const QString kDisplayInhibitor = QStringLiteral("idle|Kuvo Control|Kuvo Control: pantalla encendida|block");

namespace {
// Driven through the mock's own methods.
const QString kUPowerSetup = QStringLiteral(
    "up = dbus.Interface(system.get_object('org.freedesktop.UPower', '/org/freedesktop/UPower'),"
    " 'org.freedesktop.DBus.Mock')\n"
    "display = '/org/freedesktop/UPower/devices/DisplayDevice'\n"
    "ac = '/org/freedesktop/UPower/devices/line_power_AC'\n");

QString pythonBool(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

// The percentage fills both %1 places, the charge level and the energy. With a full energy of
// 100.0 the two agree: 40 means 40 of 100.
void setUpPower(double percentage, bool charger) {
    // The template's own AddAC sets no Type, and only a Type 1 device counts as line power.
    python(kUPowerSetup +
           QStringLiteral("up.SetupDisplayDevice(dbus.UInt32(2), dbus.UInt32(2), %1, %1, 100.0, 10.0,"
                          " dbus.Int64(3600), dbus.Int64(0), True, 'battery', dbus.UInt32(1))\n"
                          "up.AddObject(ac, 'org.freedesktop.UPower.Device', {'Type': dbus.UInt32(1),"
                          " 'PowerSupply': True, 'Online': %2}, [])\n"
                          "up.EmitSignal('org.freedesktop.UPower', 'DeviceAdded', 'o', [ac])\n")
               .arg(percentage)
               .arg(pythonBool(charger)));
}

void setPercentage(double percentage) {
    // A whole number such as 5.0 is written into the script as 5, a Python integer; dbus.Double
    // keeps the property's D-Bus type.
    python(
        kUPowerSetup +
        QStringLiteral("up.SetDeviceProperties(display, {'Percentage': dbus.Double(%1)})\n").arg(percentage));
}

QJsonArray notifyCalls() {
    const QByteArray out = python(QStringLiteral(
        "m = dbus.Interface(session.get_object('org.freedesktop.Notifications', "
        "'/org/freedesktop/Notifications'),"
        " 'org.freedesktop.DBus.Mock')\n"
        "print(json.dumps([{'title': str(a[3]), 'body': str(a[4]), 'sound': str(a[6].get('sound-name', ''))}"
        " for _, a in m.GetMethodCalls('Notify')]))\n"));
    return QJsonDocument::fromJson(out).array();
}

void setCharger(bool online) {
    python(kUPowerSetup +
           QStringLiteral("up.SetDeviceProperties(ac, {'Online': %1})\n").arg(pythonBool(online)));
}

} // namespace kuvo::desktop
