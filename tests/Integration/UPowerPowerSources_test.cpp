// The UPower backend against python3-dbusmock's UPower on the private system bus of
// scripts/with-desktop: readings come from UPower's signals, not from calls made for every change, and
// the sysfs tree stands in while the service is away.

#include "Features/KeepAwake/BatteryMonitor.h"
#include "Integration/DBusMock.h"
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/UPowerPowerSources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace kuvo;
using namespace kuvo::desktop;

namespace {

const QString kUPower = QStringLiteral(
    "up = dbus.Interface(system.get_object('org.freedesktop.UPower', '/org/freedesktop/UPower'),"
    " 'org.freedesktop.DBus.Mock')\n");

// A power-supply tree with one discharging battery at `capacity` percent.
bool writeBattery(const QTemporaryDir& root, int capacity) {
    const QString folder = root.filePath(QStringLiteral("class/power_supply/BAT0"));
    QDir().mkpath(folder);
    const std::pair<const char*, QString> entries[] = {{"type", QStringLiteral("Battery")},
                                                       {"present", QStringLiteral("1")},
                                                       {"capacity", QString::number(capacity)},
                                                       {"status", QStringLiteral("Discharging")}};
    for (const auto& [name, content] : entries) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write((content + QLatin1Char('\n')).toUtf8());
    }
    return true;
}

} // namespace

TEST(UPowerPowerSources, MonitorsFollowUPowerSignalsWithoutAskingTheBusAgain) {
    KUVO_REQUIRE_DESKTOP();
    std::optional<DBusMock> upower;
    const auto startUPower = [&] {
        upower.emplace(QStringLiteral("upower"), QStringLiteral("org.freedesktop.UPower"), true);
    };
    startUPower();
    ASSERT_TRUE(upower->waitUntilOnBus());
    setUpPower(50.0, false);
    QTemporaryDir sysfs;
    ASSERT_TRUE(writeBattery(sysfs, 77));

    // The kernel's tree stands in until UPower's first answers arrive.
    UPowerPowerSources sources(sysfs.path());
    BatteryMonitor first(sources), second(sources);
    ASSERT_TRUE(waitUntil([&] { return first.state() == BatteryState{true, 50, false, false}; }));
    python(kUPower + QStringLiteral("up.ClearCalls()\n"));

    setPercentage(40.0);
    setCharger(true);
    setPercentage(41.0);
    const BatteryState charging{true, 41, false, true};
    ASSERT_TRUE(waitUntil([&] { return first.state() == charging && second.state() == charging; }));
    // Every reading came with the signals: no device list was asked for after the first reading.
    EXPECT_EQ(python(kUPower + QStringLiteral("print(len(up.GetMethodCalls('EnumerateDevices')))\n")), "0");

    // The charger goes away with its device.
    python(kUPower + QStringLiteral("up.RemoveDevice('/org/freedesktop/UPower/devices/line_power_AC')\n"));
    const BatteryState unplugged{true, 41, false, false};
    ASSERT_TRUE(waitUntil([&] { return first.state() == unplugged && second.state() == unplugged; }));

    // Without the service, the kernel's tree; with it back, UPower again.
    upower.reset();
    const BatteryState fromTree{true, 77, false, false};
    ASSERT_TRUE(waitUntil([&] { return first.state() == fromTree && second.state() == fromTree; }));
    startUPower();
    ASSERT_TRUE(upower->waitUntilOnBus());
    setUpPower(60.0, true);
    const BatteryState back{true, 60, false, true};
    EXPECT_TRUE(waitUntil([&] { return first.state() == back && second.state() == back; }));
}
