// The sysfs power-supply reading used without UPower, over fixture trees, through the battery reading.

#include "Features/KeepAwake/BatteryMonitor.h"
#include "Platform/Linux/SysfsPowerSupply.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace kuvo {
namespace {

// One supply folder: entry name → content.
using Supply = std::map<QString, QString>;
using Tree = std::map<QString, Supply>;

// Lays the tree out under class/power_supply and returns the root to read from, or an empty string
// when a file cannot be opened. An empty tree creates nothing, so not even the power_supply folder
// exists in that case.
QString writeTree(const QTemporaryDir& root, const Tree& tree) {
    for (const auto& [name, entries] : tree) {
        const QString folder = root.filePath(QStringLiteral("class/power_supply/") + name);
        QDir().mkpath(folder);
        for (const auto& [entry, content] : entries) {
            QFile file(folder + QLatin1Char('/') + entry);
            if (!file.open(QIODevice::WriteOnly)) return {};
            // sysfs values end in a newline, so the fixtures do too and the reader has to cope
            // with it.
            file.write((content + QLatin1Char('\n')).toUtf8());
        }
    }
    return root.path();
}

// Works on its own copy of the entries. emplace leaves an existing key alone, so a type given by
// the caller would win.
Supply battery(std::map<QString, QString> entries) {
    entries.emplace(QStringLiteral("type"), QStringLiteral("Battery"));
    return entries;
}

Supply mains(bool online) {
    return {{QStringLiteral("type"), QStringLiteral("Mains")},
            {QStringLiteral("online"), online ? "1" : "0"}};
}

TEST(PowerSupplyTreeTest, ReadingTable) {
    struct Case {
        const char* name;
        Tree tree;
        // The values stand for battery present, level in percent, charging and plugged in; {} is
        // the state without a battery.
        BatteryState expected;
    };
    // The now/full pair takes precedence over the capacity entry: 2000000 of 3000000 is 66.7 and
    // reads 67, and 1 of 200 is 0.5 and reads 1 although capacity says 0. With half of the pair
    // missing, capacity decides. Supplies with scope Device count neither as battery nor as
    // charger, and of BAT0 and BAT1 the later name supplies level and status.
    const std::vector<Case> cases{
        {"no power_supply folder", {}, {}},
        {"desktop with mains only", {{"AC", mains(true)}}, {}},
        {"energy pair rounds",
         {{"BAT0",
           battery({{"energy_now", "2000000"}, {"energy_full", "3000000"}, {"status", "Discharging"}})},
          {"AC", mains(false)}},
         {true, 67, false, false}},
        {"charge pair, half rounds up",
         {{"BAT0",
           battery(
               {{"charge_now", "1"}, {"charge_full", "200"}, {"capacity", "0"}, {"status", "Discharging"}})}},
         {true, 1, false, false}},
        {"only the kernel's percentage",
         {{"BAT0", battery({{"capacity", "45"}, {"status", "Charging"}})}, {"AC", mains(true)}},
         {true, 45, true, true}},
        {"energy_full missing falls back to the percentage",
         {{"BAT0", battery({{"energy_now", "2000000"}, {"capacity", "33"}})}},
         {true, 33, false, false}},
        {"no level entry at all", {{"BAT0", battery({{"status", "Discharging"}})}}, {true, 0, false, false}},
        {"full battery on the charger",
         {{"AC", mains(true)}, {"BAT0", battery({{"capacity", "100"}, {"status", "Full"}})}},
         {true, 100, false, true}},
        {"battery taken out", {{"BAT0", battery({{"present", "0"}, {"capacity", "0"}})}}, {}},
        {"several batteries: the last in name order wins",
         {{"BAT0", battery({{"capacity", "80"}, {"status", "Charging"}})},
          {"BAT1", battery({{"capacity", "30"}, {"status", "Discharging"}})},
          {"AC", mains(true)}},
         {true, 30, false, true}},
        {"a peripheral's battery is ignored",
         {{"BAT0", battery({{"capacity", "64"}, {"status", "Discharging"}})},
          {"hidpp_battery_0", battery({{"capacity", "5"}, {"scope", "Device"}, {"status", "Discharging"}})}},
         {true, 64, false, false}},
        {"only a peripheral's battery",
         {{"hid-mouse", battery({{"capacity", "50"}, {"scope", "Device"}})}},
         {}},
        {"a peripheral's charger does not count",
         {{"BAT0", battery({{"capacity", "64"}})},
          {"usb-dock", {{"type", "USB"}, {"online", "1"}, {"scope", "Device"}}}},
         {true, 64, false, false}},
        {"USB power delivery counts as the charger",
         {{"BAT0", battery({{"capacity", "64"}})}, {"ucsi-source-psy-1", {{"type", "USB"}, {"online", "1"}}}},
         {true, 64, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so supplies of one case cannot leak into the next.
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString path = writeTree(root, c.tree);
        // An empty path means the fixture could not be written, which must not pass for a machine
        // without a battery.
        ASSERT_FALSE(path.isEmpty());
        // Runs both steps, the raw read of the files and its conversion into a battery state.
        EXPECT_EQ(BatteryMonitor::reading(SysfsPowerSupply(path).read()), c.expected);
    }
}

} // namespace
} // namespace kuvo
