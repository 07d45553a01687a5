// The system alerts and the headphones watcher against the real backends: python3-dbusmock's
// NetworkManager, logind, UPower and BlueZ on the private system bus of scripts/with-desktop, and
// Bluetooth outputs as PulseAudio null sinks that say they are on the Bluetooth bus. Time is a fake clock:
// the services answer for real, the debounce and the quiet spells move only when the test says.

#include "Fakes/FakeBluetooth.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeNetworkStatus.h"
#include "Fakes/FakePowerSources.h"
#include "Fakes/FakeScheduler.h"
#include "Fakes/FakeSystemSleep.h"
#include "Features/Notch/HeadphonesWatcher.h"
#include "Features/Notch/NotchColors.h"
#include "Features/Notch/SystemAlertsWatcher.h"
#include "Integration/DBusMock.h"
#include "Integration/DesktopSupport.h"
#include "Integration/SoundSupport.h"
#include "Platform/Linux/BluezBluetooth.h"
#include "Platform/Linux/LogindSystemSleep.h"
#include "Platform/Linux/NetworkManagerStatus.h"
#include "Platform/Linux/PulseAudioSystem.h"
#include "Platform/Linux/QtScheduler.h"
#include "Platform/Linux/UPowerPowerSources.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace kuvo {
namespace {

using namespace desktop;
using Link = NetworkPath::Link;

// ---- NetworkManager, driven through the mock's own objects ----

const QString kNMDrive = QStringLiteral(
    "nmm = dbus.Interface(system.get_object('org.freedesktop.NetworkManager', '/org/freedesktop'),"
    " 'org.freedesktop.DBus.Mock')\n"
    "nm = dbus.Interface(system.get_object('org.freedesktop.NetworkManager',"
    " '/org/freedesktop/NetworkManager'), 'org.freedesktop.DBus.Properties')\n"
    "base = '/org/freedesktop/NetworkManager/'\n"
    "def active(name, kind, device):\n"
    "    nmm.AddObject(base + 'ActiveConnection/' + name,"
    " 'org.freedesktop.NetworkManager.Connection.Active', {'Type': kind,"
    " 'Devices': dbus.Array([dbus.ObjectPath(base + 'Devices/' + device)], signature='o')}, [])\n"
    "def use(primary, names, state=70):\n"
    "    nm.Set('org.freedesktop.NetworkManager', 'ActiveConnections',"
    " dbus.Array([dbus.ObjectPath(base + 'ActiveConnection/' + n) for n in names], signature='o'))\n"
    "    nm.Set('org.freedesktop.NetworkManager', 'PrimaryConnection',"
    " dbus.ObjectPath(base + 'ActiveConnection/' + primary if primary else '/'))\n"
    "    nm.Set('org.freedesktop.NetworkManager', 'State', dbus.UInt32(state))\n");

// Two devices and their connections (Wi-Fi, Ethernet and a VPN over either), on Wi-Fi.
void setUpNetwork() {
    // The script text opens with kNMDrive because the lines after it use nmm, base, active() and
    // use(). PrimaryConnection is added to the manager object before use() sets it; base[:-1] only
    // drops the closing slash, which a D-Bus object path may not have. All four connections exist
    // from here on, but only 'w' is listed as active. Each VPN names the device it runs over, 'v'
    // wlan0 and 've' eth0.
    python(kNMDrive +
           QStringLiteral("nmm.AddWiFiDevice('wlan0', 'wlan0', 100)\n"
                          "nmm.AddEthernetDevice('eth0', 'eth0', 100)\n"
                          "obj = dbus.Interface(system.get_object('org.freedesktop.NetworkManager',"
                          " base[:-1]), 'org.freedesktop.DBus.Mock')\n"
                          "obj.AddProperty('org.freedesktop.NetworkManager', 'PrimaryConnection',"
                          " dbus.ObjectPath('/'))\n"
                          "active('w', '802-11-wireless', 'wlan0')\n"
                          "active('e', '802-3-ethernet', 'eth0')\n"
                          "active('v', 'vpn', 'wlan0')\n"
                          "active('ve', 'vpn', 'eth0')\n"
                          "use('w', ['w'])\n"));
}

// Makes `primary` the main connection and `names` the active ones. `primary` is a bare name that
// gets its quotes here, while `names` is pasted in as a Python list, quotes and brackets included:
// ("v", "['w', 'v']") becomes use('v', ['w', 'v'], 70). An empty `primary` turns into the path
// '/', which stands for no connection. The names are those that setUpNetwork() added, so it has to
// run first.
void useNetwork(const char* primary, const char* names, int state = 70) {
    python(
        kNMDrive +
        QStringLiteral("use('%1', %2, %3)\n").arg(QLatin1String(primary), QLatin1String(names)).arg(state));
}

// Shared ground for the alert tests: a real or fake backend feeds a SystemAlertsWatcher, whose
// alerts gather here. Two kinds of time are at work. waitUntil() waits in real time for a
// service's answer, and scheduler.advance() moves the watcher's own delays.
struct SystemAlertsDesktop : ::testing::Test {
    FakeClock clock;
    // Stays below `clock`, whose address it takes: members are destroyed in reverse order, so the
    // pointer holds for the scheduler's whole life.
    FakeScheduler scheduler{&clock};
    // An empty folder given to the network and power backends as their path argument; the tests
    // put nothing in it.
    QTemporaryDir noSysfs;
    // Alerts since the last titles() or clear(), in the order they were raised.
    std::vector<SystemAlert> alerts;

    void SetUp() override { KUVO_REQUIRE_DESKTOP(); }

    // Sets the kinds and the callback before start(), so that nothing raised from the start on is
    // missed. The callback holds the fixture's `this`, which is good because each watcher is a
    // local of a test body and goes before the fixture does.
    void listen(SystemAlertsWatcher& watcher, std::set<SystemAlertKind> kinds) {
        watcher.kinds = std::move(kinds);
        watcher.onAlert = [this](const SystemAlert& alert) { alerts.push_back(alert); };
        watcher.start();
    }
    // Hands over the alerts as "title/subtitle" and empties the list, so each call tells only what
    // came since the one before. An alert with no subtitle keeps its slash, as in "VPN on/". Tests
    // that look at a tint, symbol or duration have to do so before calling this.
    std::vector<QString> titles() {
        std::vector<QString> result;
        for (const SystemAlert& alert : alerts)
            result.push_back(alert.title + QLatin1Char('/') + alert.subtitle);
        alerts.clear();
        return result;
    }
};

TEST_F(SystemAlertsDesktop, NetworkManagerLinksVPNAndWake) {
    DBusMock networkManager(QStringLiteral("networkmanager"),
                            QStringLiteral("org.freedesktop.NetworkManager"), true);
    DBusMock logind = DBusMock::logind();
    ASSERT_TRUE(networkManager.waitUntilOnBus());
    ASSERT_TRUE(logind.waitUntilOnBus());
    setUpNetwork();
    // Created after setUpNetwork(), so its first reading can already find the devices and the
    // Wi-Fi connection.
    NetworkManagerStatus network(noSysfs.path());
    LogindSystemSleep sleep;
    FakePowerSources power;
    FakeBluetooth bluetooth;
    // Declared after the sources it is given, here and in the other tests, so it is destroyed
    // before them.
    SystemAlertsWatcher watcher(network, power, bluetooth, sleep, scheduler, clock);
    // Wi-Fi has to be known before the watcher starts: it is then the state to compare with, not a
    // change to announce.
    ASSERT_TRUE(waitUntil([&] { return network.path().link == Link::wifi; }));
    listen(watcher, {SystemAlertKind::network, SystemAlertKind::vpn});
    // Lets the start's own debounce run out. A notice raised here would stay in `alerts` and spoil
    // the exact comparison after the first change.
    scheduler.advance(SystemAlertsWatcher::networkDebounce);

    // Waits in real time for the backend to reach a state, then runs the fake debounce and returns
    // what was announced. The order matters: advanced first, the debounce would be over before the
    // change came in. A state not reached is an EXPECT, since a gtest ASSERT cannot be used in a
    // lambda that returns a value; the message gives the link as its number.
    const auto settle = [&](const std::function<bool(const NetworkPath&)>& reached) {
        EXPECT_TRUE(waitUntil([&] { return reached(network.path()); }))
            << static_cast<int>(network.path().link);
        scheduler.advance(SystemAlertsWatcher::networkDebounce);
        return titles();
    };
    useNetwork("e", "['e']");
    EXPECT_EQ(settle([](const NetworkPath& p) { return p.link == Link::ethernet; }),
              std::vector<QString>{QStringLiteral("Wired network/connected")});

    // A link and a VPN change within one debounce: the link first, then the VPN.
    useNetwork("w", "['w']");
    // No fake time passes between the two calls, so both changes fall into one debounce. The VPN
    // is now the primary connection, yet the link still reads as Wi-Fi, since 'v' runs over wlan0.
    useNetwork("v", "['w', 'v']");
    EXPECT_EQ(settle([](const NetworkPath& p) { return p.vpn == true; }),
              (std::vector<QString>{QStringLiteral("Wi-Fi connected/"), QStringLiteral("VPN on/")}));
    // The VPN stays on but moves from wlan0 to eth0, under another connection object. Only the
    // link is announced, with no second "VPN on".
    useNetwork("ve", "['e', 've']");
    EXPECT_EQ(settle([](const NetworkPath& p) { return p.link == Link::ethernet; }),
              std::vector<QString>{QStringLiteral("Wired network/connected")});

    // Ethernet down to nothing with the VPN on: no VPN notice.
    useNetwork("", "[]", 20);
    EXPECT_EQ(settle([](const NetworkPath& p) { return p.link == Link::none; }),
              std::vector<QString>{QStringLiteral("No network/the computer disconnected")});

    // logind says the machine woke: 8 s of quiet, then compared with the state reached meanwhile.
    QSignalSpy woke(&sleep, &SystemSleep::didWake);
    // PrepareForSleep carries True before the machine sleeps and False once it is awake again, so
    // False alone is enough to play a wake.
    python(QStringLiteral(
        "dbus.Interface(system.get_object('org.freedesktop.login1', '/org/freedesktop/login1'),"
        " 'org.freedesktop.DBus.Mock').EmitSignal('org.freedesktop.login1.Manager',"
        " 'PrepareForSleep', 'b', [False])\n"));
    // The wake has to be in before the network changes; otherwise the change could be taken as an
    // ordinary one, outside the quiet spell.
    ASSERT_TRUE(waitUntil([&] { return woke.count() == 1; }));
    useNetwork("w", "['w']");
    EXPECT_TRUE(settle([](const NetworkPath& p) { return p.link == Link::wifi; }).empty());
    // Ends the quiet spell. Whatever is raised here would show in the next settle(), whose single
    // entry tells that the Wi-Fi joined meanwhile became the new baseline without a notice.
    scheduler.advance(SystemAlertsWatcher::wakeQuiet);
    useNetwork("e", "['e']");
    EXPECT_EQ(settle([](const NetworkPath& p) { return p.link == Link::ethernet; }),
              std::vector<QString>{QStringLiteral("Wired network/connected")});

    // Only the VPN chosen: a link change says nothing.
    watcher.kinds = {SystemAlertKind::vpn};
    // Called on a watcher that is already running, with no stop() before it: this is how a new
    // choice of kinds is taken up.
    watcher.start();
    scheduler.advance(SystemAlertsWatcher::networkDebounce);
    useNetwork("w", "['w']");
    EXPECT_TRUE(settle([](const NetworkPath& p) { return p.link == Link::wifi; }).empty());
}

// Takes the service off the bus and brings it back while one NetworkManagerStatus and one watcher
// live on. The way from Wi-Fi to nothing and back to Wi-Fi has to stay silent, and the next true
// change has to be announced.
TEST_F(SystemAlertsDesktop, ARestartedNetworkManagerIsABaselineAgain) {
    // Optional, so that the mock can be ended and built anew in the middle of the test.
    std::optional<DBusMock> networkManager;
    networkManager.emplace(QStringLiteral("networkmanager"), QStringLiteral("org.freedesktop.NetworkManager"),
                           true);
    ASSERT_TRUE(networkManager->waitUntilOnBus());
    setUpNetwork();
    NetworkManagerStatus network(noSysfs.path());
    FakeSystemSleep sleep;
    FakePowerSources power;
    FakeBluetooth bluetooth;
    SystemAlertsWatcher watcher(network, power, bluetooth, sleep, scheduler, clock);
    ASSERT_TRUE(waitUntil([&] { return network.path().link == Link::wifi; }));
    listen(watcher, {SystemAlertKind::network});
    scheduler.advance(SystemAlertsWatcher::networkDebounce);

    QSignalSpy restarted(&network, &NetworkStatus::restarted);
    networkManager.reset();
    // `restarted` is expected as soon as the service goes, before the new one exists.
    ASSERT_TRUE(waitUntil([&] { return restarted.count() == 1; }));
    // Runs the debounce while there is no service. A "No network" notice raised now would be kept
    // in `alerts` and found by the check for an empty list further down.
    scheduler.advance(SystemAlertsWatcher::networkDebounce);
    networkManager.emplace(QStringLiteral("networkmanager"), QStringLiteral("org.freedesktop.NetworkManager"),
                           true);
    ASSERT_TRUE(networkManager->waitUntilOnBus());
    // The new mock knows nothing of the old one's devices and connections, so they are added
    // again.
    setUpNetwork();
    ASSERT_TRUE(waitUntil([&] { return network.path().link == Link::wifi; }));
    scheduler.advance(SystemAlertsWatcher::networkDebounce);
    EXPECT_TRUE(titles().empty());
    // Shows that the watcher still listens: without this step, one that had gone deaf at the
    // restart would pass as well.
    useNetwork("e", "['e']");
    ASSERT_TRUE(waitUntil([&] { return network.path().link == Link::ethernet; }));
    scheduler.advance(SystemAlertsWatcher::networkDebounce);
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("Wired network/connected")});
}

// Power notices are awaited in real time only. The fake scheduler is not advanced in this test, so
// they come without a debounce.
TEST_F(SystemAlertsDesktop, UPowerBatteryNotices) {
    DBusMock upower = DBusMock::upower();
    ASSERT_TRUE(upower.waitUntilOnBus());
    setUpPower(25.0, false);
    UPowerPowerSources power(noSysfs.path());
    FakeNetworkStatus network;
    FakeBluetooth bluetooth;
    FakeSystemSleep sleep;
    SystemAlertsWatcher watcher(network, power, bluetooth, sleep, scheduler, clock);
    listen(watcher, {SystemAlertKind::power});

    // One step from 25 to 8 percent raises two notices with the same text. They differ in looks,
    // the first in orange, the second with the empty battery and a duration of 4, so those fields
    // are read before titles() clears the list.
    setPercentage(8.0);
    ASSERT_TRUE(waitUntil([&] { return alerts.size() == 2; }));
    EXPECT_EQ(alerts[0].tint, NotchColors::orange());
    EXPECT_EQ(alerts[1].symbol, QStringLiteral("battery.0percent"));
    EXPECT_DOUBLE_EQ(alerts[1].duration, 4.0);
    EXPECT_EQ(titles(),
              (std::vector<QString>{QStringLiteral("Low battery/8%"), QStringLiteral("Low battery/8%")}));

    // Raised before the charger comes, so that the later notice reads 15% and not 8%.
    setPercentage(15.0);
    setCharger(true);
    // The backend has to show the charger before it is taken away again, or the two changes might
    // pass unseen. sources() can be without a value, hence the test before the size is read.
    ASSERT_TRUE(waitUntil([&] {
        return power.sources() && power.sources()->size() == 1 &&
               power.sources()->front().powerSourceState == QStringLiteral("AC Power");
    }));
    setCharger(false);
    ASSERT_TRUE(waitUntil([&] { return !alerts.empty(); }));
    // A single entry: neither the rise to 15 percent nor the plugging in was announced, only the
    // return to battery.
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("On battery/15%")});

    // The charger comes back and the level goes up in two steps; only 100 percent gives a notice,
    // 99 gives none.
    setCharger(true);
    setPercentage(99.0);
    setPercentage(100.0);
    ASSERT_TRUE(waitUntil([&] { return !alerts.empty(); }));
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("Battery charged/100%")});
}

TEST_F(SystemAlertsDesktop, NoBatteryNoPowerNotices) {
    DBusMock upower = DBusMock::upower();
    ASSERT_TRUE(upower.waitUntilOnBus());
    UPowerPowerSources power(noSysfs.path());
    FakeNetworkStatus network;
    FakeBluetooth bluetooth;
    FakeSystemSleep sleep;
    SystemAlertsWatcher watcher(network, power, bluetooth, sleep, scheduler, clock);
    listen(watcher, {SystemAlertKind::power});
    // A charger comes, goes and comes back on a machine with no battery.
    python(QStringLiteral(
        "up = dbus.Interface(system.get_object('org.freedesktop.UPower', '/org/freedesktop/UPower'),"
        " 'org.freedesktop.DBus.Mock')\n"
        "ac = '/org/freedesktop/UPower/devices/line_power_AC'\n"
        "up.AddObject(ac, 'org.freedesktop.UPower.Device', {'Type': dbus.UInt32(1), 'PowerSupply': True,"
        " 'Online': True}, [])\n"
        "up.EmitSignal('org.freedesktop.UPower', 'DeviceAdded', 'o', [ac])\n"));
    // The last state is plugged in, which is what the battery added next has to show.
    setCharger(false);
    setCharger(true);
    // Then a battery: it shows the charger as last seen only once every change before it has been handled.
    python(QStringLiteral(
        "up = dbus.Interface(system.get_object('org.freedesktop.UPower', '/org/freedesktop/UPower'),"
        " 'org.freedesktop.DBus.Mock')\n"
        "up.SetupDisplayDevice(dbus.UInt32(2), dbus.UInt32(1), 50.0, 50.0, 100.0, 10.0, dbus.Int64(0),"
        " dbus.Int64(3600), True, 'battery', dbus.UInt32(1))\n"));
    ASSERT_TRUE(waitUntil([&] {
        return power.sources() && power.sources()->size() == 1 &&
               power.sources()->front().powerSourceState == QStringLiteral("AC Power");
    }));
    EXPECT_TRUE(alerts.empty());
}

// ---- BlueZ ----

const QString kBluez = QStringLiteral(
    "bz = dbus.Interface(system.get_object('org.bluez', '/'), 'org.bluez.Mock')\n"
    "def device(address, name, icon, extra={}):\n"
    "    path = bz.AddDevice('hci0', address, name)\n"
    "    m = dbus.Interface(system.get_object('org.bluez', path), 'org.freedesktop.DBus.Mock')\n"
    "    props = {'Icon': icon}\n"
    "    props.update(extra)\n"
    "    m.UpdateProperties('org.bluez.Device1', props)\n"
    "    return m\n");

// Puts the helpers in front of `body`, which can then use bz and device(). device() returns the
// device's mock interface, so a body can go on to add properties or a whole interface to it, such
// as Battery1.
void bluez(const QString& body) {
    python(kBluez + body);
}

// Connects or disconnects a device that an earlier bluez() call added to hci0:
// ("AA:00:00:00:00:01", true) runs bz.ConnectDevice('hci0', 'AA:00:00:00:00:01').
void bluezConnect(const char* address, bool connected) {
    bluez(QStringLiteral("bz.%1('hci0', '%2')\n")
              .arg(connected ? QStringLiteral("ConnectDevice") : QStringLiteral("DisconnectDevice"),
                   QLatin1String(address)));
}

// True when the device is listed and in the state asked for. An address that is not listed gives
// false for both states, so waiting for `false` waits for a known device to be disconnected, not
// for an absent one.
bool bluezShows(const Bluetooth& bluetooth, const char* address, bool connected) {
    for (const BluetoothDeviceInfo& device : bluetooth.devices())
        if (device.address == QLatin1String(address)) return device.connected == connected;
    return false;
}

TEST_F(SystemAlertsDesktop, BluezInputDevices) {
    DBusMock bluetoothd(QStringLiteral("bluez5"), QStringLiteral("org.bluez"), true);
    ASSERT_TRUE(bluetoothd.waitUntilOnBus());
    // Two entries test the name against the icon. "magic TRACKPAD" has a mouse's icon, so its
    // symbol has to come from the name; "Odd" has a keyboard's icon, so it is the name that keeps
    // it silent.
    bluez(QStringLiteral("bz.AddAdapter('hci0', 'host')\n"
                         "device('AA:00:00:00:00:01', 'Desk mouse', 'input-mouse')\n"
                         "device('AA:00:00:00:00:02', 'Keys', 'input-keyboard')\n"
                         "device('AA:00:00:00:00:03', 'Keys', 'input-keyboard')\n"
                         "device('AA:00:00:00:00:04', 'magic TRACKPAD', 'input-mouse')\n"
                         "device('AA:00:00:00:00:05', 'Headset', 'audio-headset')\n"
                         "device('AA:00:00:00:00:06', 'Odd', 'input-keyboard', {'Alias': dbus.Int32(5),"
                         " 'Name': dbus.Int32(6)})\n"));
    // Connected before the backend exists, so the mouse is part of its first listing.
    bluezConnect("AA:00:00:00:00:01", true);
    BluezBluetooth bluetooth;
    ASSERT_TRUE(waitUntil([&] { return bluezShows(bluetooth, "AA:00:00:00:00:01", true); }));
    FakeNetworkStatus network;
    FakePowerSources power;
    FakeSystemSleep sleep;
    SystemAlertsWatcher watcher(network, power, bluetooth, sleep, scheduler, clock);
    listen(watcher, {SystemAlertKind::bluetooth});
    EXPECT_TRUE(alerts.empty()); // connected at start: counted silently

    // Two keyboards share the name "Keys" and count as one: a notice when the first connects, none
    // for the second, none when one of them leaves, and one when the last is gone. D-Bus keeps the
    // order of one sender's signals, so once the second shows as connected the first has been
    // handled too.
    bluezConnect("AA:00:00:00:00:02", true);
    bluezConnect("AA:00:00:00:00:03", true);
    ASSERT_TRUE(waitUntil([&] { return bluezShows(bluetooth, "AA:00:00:00:00:03", true); }));
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("Keys/connected")});
    bluezConnect("AA:00:00:00:00:02", false);
    ASSERT_TRUE(waitUntil([&] { return bluezShows(bluetooth, "AA:00:00:00:00:02", false); }));
    EXPECT_TRUE(alerts.empty());
    bluezConnect("AA:00:00:00:00:03", false);
    ASSERT_TRUE(waitUntil([&] { return !alerts.empty(); }));
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("Keys/disconnected")});

    // The headset and a device whose name is no text: nothing; the trackpad by its name in any case.
    bluezConnect("AA:00:00:00:00:05", true);
    bluezConnect("AA:00:00:00:00:06", true);
    // Connected last, as a marker: when its notice is there, the headset and "Odd" have had their
    // turn, and a list of one shows that they raised nothing.
    bluezConnect("AA:00:00:00:00:04", true);
    ASSERT_TRUE(waitUntil([&] { return !alerts.empty(); }));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].symbol, QStringLiteral("rectangle.and.hand.point.up.left.fill"));
    EXPECT_EQ(alerts[0].title, QStringLiteral("magic TRACKPAD"));
    alerts.clear();
    // The mouse was not announced when the watcher started, but it was counted, so its leaving is.
    bluezConnect("AA:00:00:00:00:01", false);
    ASSERT_TRUE(waitUntil([&] { return !alerts.empty(); }));
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("Desk mouse/disconnected")});
}

// ---- headphones: null sinks on the Bluetooth bus ----

// A null sink that says it is a Bluetooth device at `address`, unloaded when the object goes.
class BluetoothSink {
public:
    // With an empty address the sink has no device.string, and the watcher is left with the
    // description to find the device by. The description sits in single quotes inside a
    // double-quoted list: spaces are fine, quotes in it are not.
    BluetoothSink(const QString& name, const QString& description, const QString& address) {
        QString properties = QStringLiteral("device.description='%1' device.bus=bluetooth").arg(description);
        if (!address.isEmpty()) properties += QStringLiteral(" device.string=") + address;
        // pactl prints the index of the module it loaded, which is what unload-module asks for.
        module_ = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                         QStringLiteral("sink_name=") + name,
                         QStringLiteral("sink_properties=\"%1\"").arg(properties)});
    }
    ~BluetoothSink() {
        // Empty when the load printed nothing; there is then no module to unload.
        if (!module_.isEmpty()) pactl({QStringLiteral("unload-module"), module_});
    }
    // A copy would unload the same module a second time.
    BluetoothSink(const BluetoothSink&) = delete;
    BluetoothSink& operator=(const BluetoothSink&) = delete;

private:
    QString module_;
};

// Adds sound and BlueZ to the alert fixture. There are two schedulers: `realScheduler` runs
// PulseAudio's side in real time, while the inherited fake `scheduler` is the one given to the
// watcher, so its report waits until a test advances it.
struct HeadphonesDesktop : SystemAlertsDesktop {
    QtScheduler realScheduler;
    PulseAudioSystem audio{realScheduler};
    // Optional because the mock is started in SetUp(), after the check for a desktop, and not when
    // the fixture is built.
    std::optional<DBusMock> bluetoothd;
    // What onConnect and onUpdate delivered. Unlike `alerts` these are not emptied during a test,
    // so the tests compare running totals.
    std::vector<HeadphonesInfo> connects, updates;

    void SetUp() override {
        SystemAlertsDesktop::SetUp();
        bluetoothd.emplace(QStringLiteral("bluez5"), QStringLiteral("org.bluez"), true);
        ASSERT_TRUE(bluetoothd->waitUntilOnBus());
        // The devices of the tests are added to hci0, so the adapter comes first.
        bluez(QStringLiteral("bz.AddAdapter('hci0', 'host')\n"));
        ASSERT_TRUE(waitUntil([&] { return audio.isReady(); }));
    }
    void follow(HeadphonesWatcher& watcher) {
        watcher.onConnect = [this](const HeadphonesInfo& info) { connects.push_back(info); };
        watcher.onUpdate = [this](const HeadphonesInfo& info) { updates.push_back(info); };
        watcher.start();
    }
    // Compares with the sink's description, not its sink_name: the sink loaded as "kuvo_bt_gym" is
    // found as "Gym".
    bool sinkListed(const QString& name) {
        for (const AudioDevice& device : audio.devices())
            if (device.name == name) return true;
        return false;
    }
    // Runs the report's delay and waits for the Bluetooth service's answer.
    void report(const std::function<bool()>& arrived) {
        // The fake delay first, then up to 3 s of real time for the answer. The outcome of the
        // wait is dropped, so callers check for themselves. A condition that stays false makes it
        // wait the full 3 s, which is how the tests show that nothing comes.
        scheduler.advance(HeadphonesWatcher::reportDelay);
        waitUntil(arrived, 3s);
    }
};

TEST_F(HeadphonesDesktop, CardThenLevelsFromBluez) {
    bluez(QStringLiteral("m = device('AA:BB:CC:DD:EE:10', 'AirPods Pro', 'audio-headphones',"
                         " {'Modalias': 'bluetooth:v004Cp2014d0100'})\n"
                         "m.AddProperties('org.bluez.Battery1', {'Percentage': dbus.Byte(80)})\n"
                         "bz.ConnectDevice('hci0', 'AA:BB:CC:DD:EE:10')\n"));
    BluezBluetooth bluetooth;
    HeadphonesWatcher watcher(audio, bluetooth, scheduler, clock);
    follow(watcher);
    BluetoothSink sink(QStringLiteral("kuvo_bt_pro"), QStringLiteral("AirPods Pro"),
                       QStringLiteral("aa:bb:cc:dd:ee:10"));
    // The card comes before any fake time has passed, with its four level fields still empty.
    ASSERT_TRUE(waitUntil([&] { return !connects.empty(); }));
    EXPECT_EQ(connects[0],
              (HeadphonesInfo{QStringLiteral("AirPods Pro"), QStringLiteral("airpodspro"),
                              QStringLiteral("airpodpro.left"), QStringLiteral("airpodpro.right"),
                              QStringLiteral("airpodspro.chargingcase.wireless"), std::nullopt, std::nullopt,
                              std::nullopt, std::nullopt}));
    // The level follows after the delay: the 80 of Battery1 goes into `main`, and `left` stays
    // empty, since BlueZ gives one percentage for the whole device.
    report([&] { return !updates.empty(); });
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].main, 80);
    EXPECT_FALSE(updates[0].left.has_value());
}

TEST_F(HeadphonesDesktop, RenamedHeadsetOtherMakersAndReconnections) {
    bluez(QStringLiteral("device('AA:BB:CC:DD:EE:20', 'Gym', 'audio-headset',"
                         " {'Modalias': 'bluetooth:v004Cp200Bd0100'})\n"
                         "bz.ConnectDevice('hci0', 'AA:BB:CC:DD:EE:20')\n"
                         "device('AA:BB:CC:DD:EE:30', 'Party box', 'audio-card',"
                         " {'Modalias': 'bluetooth:v000Fp1200d0100'})\n"
                         "bz.ConnectDevice('hci0', 'AA:BB:CC:DD:EE:30')\n"));
    BluezBluetooth bluetooth;
    HeadphonesWatcher watcher(audio, bluetooth, scheduler, clock);
    follow(watcher);
    {
        // No address from the sound server: found by its name.
        BluetoothSink gym(QStringLiteral("kuvo_bt_gym"), QStringLiteral("Gym"), {});
        ASSERT_TRUE(waitUntil([&] { return sinkListed(QStringLiteral("Gym")); }));
        // Unlike "AirPods Pro", the name "Gym" brings no card at once. It comes with the delayed
        // report, and its symbol fits the device's Modalias, not its name.
        EXPECT_TRUE(connects.empty());
        report([&] { return !connects.empty(); });
        ASSERT_EQ(connects.size(), 1u);
        EXPECT_EQ(connects[0].symbol, QStringLiteral("beats.powerbeatspro"));
        BluetoothSink party(QStringLiteral("kuvo_bt_party"), QStringLiteral("Party box"),
                            QStringLiteral("AA:BB:CC:DD:EE:30"));
        ASSERT_TRUE(waitUntil([&] { return sinkListed(QStringLiteral("Party box")); }));
        // Waits the full 3 s: the other maker's speaker is listed and connected, yet the count
        // stays at 1.
        report([] { return false; });
        EXPECT_EQ(connects.size(), 1u);
    }
    // The closing brace unloaded both sinks. Their going has to be seen first, or the next sink of
    // that name would not count as a new arrival.
    ASSERT_TRUE(waitUntil([&] { return !sinkListed(QStringLiteral("Gym")); }));
    // Keeps the second arrival inside the 20 s. The 2 s added later make 19, and the delays run by
    // report() carry the third arrival past the limit, so that one is announced again.
    clock.advance(17s);
    {
        BluetoothSink again(QStringLiteral("kuvo_bt_gym"), QStringLiteral("Gym"), {});
        ASSERT_TRUE(waitUntil([&] { return sinkListed(QStringLiteral("Gym")); }));
        report([] { return false; });
        EXPECT_EQ(connects.size(), 1u); // within 20 s of its announcement
    }
    ASSERT_TRUE(waitUntil([&] { return !sinkListed(QStringLiteral("Gym")); }));
    clock.advance(2s);
    BluetoothSink later(QStringLiteral("kuvo_bt_gym"), QStringLiteral("Gym"), {});
    ASSERT_TRUE(waitUntil([&] { return sinkListed(QStringLiteral("Gym")); }));
    report([&] { return connects.size() == 2; });
    EXPECT_EQ(connects.size(), 2u);

    // Stopped before the report: nothing more.
    watcher.stop();
    watcher.start();
    BluetoothSink pro(QStringLiteral("kuvo_bt_pro2"), QStringLiteral("AirPods Pro"), {});
    ASSERT_TRUE(waitUntil([&] { return connects.size() == 3; }));
    // The card has been shown, but no fake time has passed since, so its report is still waiting
    // when the watcher stops. The delay is then run out to see that no update follows.
    watcher.stop();
    report([] { return false; });
    EXPECT_TRUE(updates.empty());
}

} // namespace
} // namespace kuvo

namespace kuvo {
namespace {

// ---- the real program ----

int alertsDesktopIslandHeight() {
    // The height of the program's notch window, or -1 when xwininfo finds no such window, when it
    // is not on screen or when no height can be read. -1 fails the comparisons made below (== 30,
    // > 30, > 150), so they can be polled while the program is still starting.
    const auto result =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), QStringLiteral("Kuvo Control notch")});
    // xwininfo gives a height for an unmapped window too, so the map state is looked at first.
    if (!result.ok() || !result.out.contains("IsViewable")) return -1;
    const auto match =
        QRegularExpression(QStringLiteral("Height:\\s+(\\d+)")).match(QString::fromUtf8(result.out));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Saves a strip of the screen, x from 560 to 1360 and the top 260 rows, in the build folder for
// people to look at. The result of `import` is not checked, so a picture that could not be taken
// does not fail the test.
void alertsDesktopScreenshot(const char* name) {
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/notch-pictures");
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + QLatin1String(name);
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                   QStringLiteral("800x260+560+0"), file});
}

// Runs the built program against the mocks and follows it from outside, by the height of its notch
// window: 30 at rest, more with a notice, over 150 with the headphones card.
TEST_F(SystemAlertsDesktop, TheRunningProgramShowsTheNoticeAndTheCard) {
    DBusMock networkManager(QStringLiteral("networkmanager"),
                            QStringLiteral("org.freedesktop.NetworkManager"), true);
    DBusMock bluetoothd(QStringLiteral("bluez5"), QStringLiteral("org.bluez"), true);
    ASSERT_TRUE(networkManager.waitUntilOnBus());
    ASSERT_TRUE(bluetoothd.waitUntilOnBus());
    setUpNetwork();
    bluez(QStringLiteral("bz.AddAdapter('hci0', 'host')\n"
                         "m = device('AA:BB:CC:DD:EE:40', 'AirPods Pro', 'audio-headphones',"
                         " {'Modalias': 'bluetooth:v004Cp2014d0100'})\n"
                         "m.AddProperties('org.bluez.Battery1', {'Percentage': dbus.Byte(85)})\n"
                         "bz.ConnectDevice('hci0', 'AA:BB:CC:DD:EE:40')\n"));
    // Parks the pointer at (100, 500), outside the strip that the pictures show.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("500")});
    // Declared before `app`, so the folder outlives the process that uses it.
    QTemporaryDir root;
    const QProcessEnvironment environment = isolatedEnvironment(root.path());
    const QString folder =
        environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/com.kelvorand.kuvo.control");
    QDir().mkpath(folder);
    QFile settings(folder + QStringLiteral("/com.kelvorand.kuvo.control.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"didFinishOnboarding": true})");
    // Closing writes out what QFile still holds in its buffer, so the settings are complete on
    // disk before the program starts.
    settings.close();
    AppProcess app({}, environment);
    ASSERT_TRUE(waitUntil([] { return alertsDesktopIslandHeight() == 30; }, 15s)) << app.log().toStdString();

    // The first reading after start is only a baseline: the link moves until a notice shows, within a bound.
    bool noticed = false;
    // The mock starts on Wi-Fi, so the even attempts go to Ethernet and the odd ones back, and
    // each is a real change. If the first is taken as the baseline, the second is compared with
    // it. Five attempts of 3 s bound the loop at 15 s.
    for (int attempt = 0; attempt < 5 && !noticed; ++attempt) {
        useNetwork(attempt % 2 == 0 ? "e" : "w", attempt % 2 == 0 ? "['e']" : "['w']");
        noticed = waitUntil([] { return alertsDesktopIslandHeight() > 30; }, 3s);
    }
    ASSERT_TRUE(noticed) << app.log().toStdString();
    alertsDesktopScreenshot("running-network-notice.png");
    // The notice has to be gone before the sink is loaded, so that the next growth of the window
    // belongs to the headphones.
    ASSERT_TRUE(waitUntil([] { return alertsDesktopIslandHeight() == 30; }, 8s));

    // Headphones on the Bluetooth bus: the card at once, its level from BlueZ a moment later.
    BluetoothSink sink(QStringLiteral("kuvo_bt_app"), QStringLiteral("AirPods Pro"),
                       QStringLiteral("AA:BB:CC:DD:EE:40"));
    ASSERT_TRUE(waitUntil([] { return alertsDesktopIslandHeight() > 150; }, 8s)) << app.log().toStdString();
    // For a look; the card's drawing itself is checked off screen with the notch's own panel.
    alertsDesktopScreenshot("running-card.png");
    // The sink is still loaded at this point, so the card closes by itself and not because the
    // headphones left.
    EXPECT_TRUE(waitUntil([] { return alertsDesktopIslandHeight() == 30; }, 10s));
}

} // namespace
} // namespace kuvo
