// The battery report from power-source descriptions and the power-supply tree, its texts, and the
// battery's health.

#include "Fakes/FakePowerSources.h"
#include "Features/Performance/BatteryReport.h"
#include "Features/Performance/MacHealth.h"
#include "Features/Performance/PerformanceTestSupport.h"
#include "Features/Performance/SystemFiles.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using performance::operator""_q;
using performance::fixture;
using performance::Language;
using performance::Tree;

// A description as the power service would give it. Leaving out the current or maximum charge
// stands for a service that doesn't report it, and the times stay unset for the tests to fill in.
PowerSourceDescription battery(std::optional<qint64> current, std::optional<qint64> maximum, bool pluggedIn,
                               bool charging = false) {
    PowerSourceDescription source;
    source.type = QString::fromLatin1(PowerSourceDescription::internalBattery);
    source.currentCapacity = current;
    source.maxCapacity = maximum;
    source.isCharging = charging;
    source.powerSourceState = QString::fromLatin1(pluggedIn ? PowerSourceDescription::acPower
                                                            : PowerSourceDescription::batteryPower);
    return source;
}

// The charge and the times come from the power source, the capacities and cycles from the tree.
// 5729 of 10000 is 57.29%, read as 57, and 200 minutes are 3 h 20 min.
TEST(BatteryReportTest, LaptopOnBatteryReadsChargeCapacitiesAndCycles) {
    const Language english(AppLanguage::english);
    FakePowerSources power;
    auto source = battery(5729, 10000, false);
    source.timeToEmpty = 200;
    // Must not reach the report: the expected one below has no time to full.
    source.timeToFullCharge = 0;
    power.setSources(std::vector{source});
    const auto report = BatteryReport::read(power, SystemFiles(fixture("hybrid-laptop")));
    ASSERT_TRUE(report);
    BatteryReport expected;
    expected.percent = 57;
    expected.minutesToEmpty = 200;
    expected.cycleCount = 210;
    expected.designCapacity = 5000;
    expected.currentCapacity = 4550;
    EXPECT_EQ(*report, expected); // no adapter while unplugged, no rated cycle count on Linux
    EXPECT_EQ(report->statusText(), "On battery · 3 h 20 min left"_q);
}

// The rating comes from a supply that is online and states its limits. AC is online without any,
// so the search has to go on to the USB one.
TEST(BatteryReportTest, PluggedInReadsTheAdapterOfTheOnlineSupply) {
    const Language english(AppLanguage::english);
    const Tree tree("hybrid-laptop");
    tree.write("sys/class/power_supply/AC/online", "1\n"); // online, but says nothing of its rating
    tree.write("sys/class/power_supply/ucsi-source-psy-USBC000:001/type", "USB\n");
    tree.write("sys/class/power_supply/ucsi-source-psy-USBC000:001/online", "1\n");
    // Microvolts here and microamperes below: 20 V times 3.25 A is 65 W.
    tree.write("sys/class/power_supply/ucsi-source-psy-USBC000:001/voltage_max", "20000000\n");
    tree.write("sys/class/power_supply/ucsi-source-psy-USBC000:001/current_max", "3250000\n");
    FakePowerSources power;
    auto source = battery(80, 100, true, true);
    source.timeToFullCharge = 95;
    power.setSources(std::vector{source});
    const auto report = BatteryReport::read(power, SystemFiles(tree.root()));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->adapterWatts, 65);
    EXPECT_EQ(report->statusText(), "Charging · full in 1 h 35 min"_q);
    EXPECT_EQ(report->chargerPeek(),
              (BatteryReport::ChargerPeek{"Charging"_q, "65 W · 80 % · full in 1 h 35 min"_q}));

    // The newer Language takes over while it lives. The same report now answers in Spanish, so it
    // holds figures and makes its texts when asked.
    const Language spanish(AppLanguage::spanish);
    EXPECT_EQ(report->statusText(), "Cargando · llena en 1 h 35 min"_q);
}

// Each case builds the report from the description alone, with no tree. The name is printed when a
// case fails.
TEST(BatteryReportTest, DescriptionTable) {
    struct Case {
        const char* name;
        PowerSourceDescription source;
        int percent;
        std::optional<int> minutesToFull;
        QString status;
    };
    // Without a maximum the current charge is taken as a percentage already. A maximum of 0 is
    // different: nothing can be divided by it, and the charge reads as 0.
    auto noMaximum = battery(57, std::nullopt, false);
    auto zeroMaximum = battery(57, 0, false);
    // The quotient is far beyond what an int holds, so it has to be limited to 100 before it is
    // narrowed.
    auto overfull = battery(1'000'000'000'000, 1, false);
    auto unknownFull = battery(50, 100, true, true);
    // Neither -1 nor 0 is a usable time, so the status says "Charging" without one.
    unknownFull.timeToFullCharge = -1;
    auto zeroFull = unknownFull;
    zeroFull.timeToFullCharge = 0;
    auto charged = battery(100, 100, true);
    charged.isCharged = true;
    auto notCharging = battery(75, 100, true);
    // 1 of 200 is 0.5%, which rounds up to 1.
    auto half = battery(1, 200, false);
    const std::vector<Case> cases{
        {"no maximum reads as percent", noMaximum, 57, {}, "On battery"_q},
        {"a maximum of 0", zeroMaximum, 0, {}, "On battery"_q},
        {"past the maximum is held to 100", overfull, 100, {}, "On battery"_q},
        {"unknown time to full", unknownFull, 50, {}, "Charging"_q},
        {"zero time to full", zeroFull, 50, {}, "Charging"_q},
        {"charged", charged, 100, {}, "Plugged in · charged"_q},
        {"plugged in, not charging", notCharging, 75, {}, "Plugged in, not charging"_q},
        {"half a percent rounds away from zero", half, 1, {}, "On battery"_q},
    };
    const Language english(AppLanguage::english);
    for (const Case& c : cases) {
        const BatteryReport report = BatteryReport::fromPowerSource(c.source);
        EXPECT_EQ(report.percent, c.percent) << c.name;
        EXPECT_EQ(report.minutesToFull, c.minutesToFull) << c.name;
        EXPECT_EQ(report.statusText(), c.status) << c.name;
    }
}

// Three ways to have no battery: no source set, a source that is a UPS, and no list of sources at
// all. The UPS reports a charge of 90, but its type is not the internal battery, so that charge
// must not be shown as the computer's own.
TEST(BatteryReportTest, NoBatteryOfItsOwnReadsAsNothing) {
    FakePowerSources power;
    const SystemFiles files(fixture("desktop"));
    EXPECT_FALSE(BatteryReport::read(power, files));
    PowerSourceDescription ups;
    ups.type = QStringLiteral("UPS");
    ups.currentCapacity = 90;
    power.setSources(std::vector{ups});
    EXPECT_FALSE(BatteryReport::read(power, files));
    power.setSources(std::nullopt);
    EXPECT_FALSE(BatteryReport::read(power, files));
}

TEST(BatteryReportTest, PowerSupplyTreeVariants) {
    struct Case {
        const char* name;
        // File names and contents; a file not listed does not exist in the tree, which is how a
        // case leaves a value unknown.
        std::vector<std::pair<const char*, const char*>> files; // under BAT0
        std::optional<int> current, design, cycles;
    };
    // Energy is in microwatt-hours and becomes a charge when divided by the design voltage:
    // 50000000 / 11400000 is 4.386 Ah, so 4386 mAh, and 57000000 / 11400000 is 5000 mAh. Without
    // the voltage the capacity stays unknown. Text, negative counts and numbers too large for an
    // int are dropped in the same way.
    const std::vector<Case> cases{
        {"energy over the design voltage",
         {{"energy_full", "50000000"},
          {"energy_full_design", "57000000"},
          {"voltage_min_design", "11400000"}},
         4386,
         5000,
         {}},
        {"energy without a design voltage", {{"energy_full", "50000000"}}, {}, {}, {}},
        {"cycle count 0 is unknown", {{"charge_full", "3000000"}, {"cycle_count", "0"}}, 3000, {}, {}},
        {"not numbers", {{"charge_full", "lots"}, {"cycle_count", "many"}}, {}, {}, {}},
        {"absurd values", {{"charge_full", "99999999999999999"}, {"cycle_count", "-5"}}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const Tree tree;
        // The type marks the folder as a battery; the cases below only add its figures.
        tree.write("sys/class/power_supply/BAT0/type", "Battery\n");
        for (const auto& [name, value] : c.files)
            tree.write(QStringLiteral("sys/class/power_supply/BAT0/") + QLatin1String(name), value);
        BatteryReport report;
        report.applyPowerSupply(SystemFiles(tree.root()));
        EXPECT_EQ(report.currentCapacity, c.current) << c.name;
        EXPECT_EQ(report.designCapacity, c.design) << c.name;
        EXPECT_EQ(report.cycleCount, c.cycles) << c.name;
    }
}

TEST(BatteryReportTest, Durations) {
    // Under an hour only minutes are shown, and full hours leave the minutes out: 120 is "2 h",
    // but 61 is "1 h 1 min".
    for (const auto& [minutes, text] : std::vector<std::pair<int, const char*>>{{45, "45 min"},
                                                                                {60, "1 h"},
                                                                                {95, "1 h 35 min"},
                                                                                {120, "2 h"},
                                                                                {61, "1 h 1 min"},
                                                                                {59, "59 min"}})
        EXPECT_EQ(BatteryReport::duration(minutes), QString::fromUtf8(text)) << minutes;
}

TEST(MacHealthTest, CapacityFromThePowerServiceOrTheTreeAndTheCondition) {
    const SystemFiles laptop(fixture("hybrid-laptop"));
    EXPECT_EQ(MacHealth::read(laptop, std::nullopt), (MacHealth::Info{91, "Good"_q})); // 4550 of 5000
    EXPECT_EQ(MacHealth::read(laptop, 88.6), (MacHealth::Info{89, "Good"_q}));
    // An infinite figure is no capacity, so the tree's 4550 / 5000 = 91% is used instead.
    EXPECT_EQ(MacHealth::read(laptop, std::numeric_limits<double>::infinity()),
              (MacHealth::Info{91, "Good"_q}));
    EXPECT_FALSE(MacHealth::read(SystemFiles(fixture("desktop")), std::nullopt));
    // A capacity without a condition is enough for a result, and so is a condition without a
    // capacity, as the last case shows.
    EXPECT_EQ(MacHealth::read(SystemFiles(fixture("desktop")), 97.0), (MacHealth::Info{97, std::nullopt}));

    const Tree unknown;
    unknown.write("sys/class/power_supply/BAT1/type", "Battery\n");
    unknown.write("sys/class/power_supply/BAT1/health", "Unknown\n");
    // "Unknown" counts as no condition. With no capacity either, nothing is left to report.
    EXPECT_FALSE(MacHealth::read(SystemFiles(unknown.root()), std::nullopt));
    unknown.write("sys/class/power_supply/BAT1/health", "Overheat\n");
    EXPECT_EQ(MacHealth::read(SystemFiles(unknown.root()), std::nullopt),
              (MacHealth::Info{{}, "Overheat"_q}));
}

// Known conditions get a translated title and others pass through. The English language sits in
// its own block so that it has ended before the Portuguese one begins.
TEST(MacHealthTest, ConditionTitles) {
    {
        const Language english(AppLanguage::english);
        EXPECT_EQ(MacHealth::conditionTitle("Good"_q), "Normal"_q);
        EXPECT_EQ(MacHealth::conditionTitle("Check Battery"_q), "Service recommended"_q);
        EXPECT_EQ(MacHealth::conditionTitle("Overheat"_q), "Overheat"_q);
    }
    const Language portuguese(AppLanguage::portuguese);
    EXPECT_EQ(MacHealth::conditionTitle("Service Recommended"_q), "Manutenção recomendada"_q);
    EXPECT_EQ(MacHealth::conditionTitle("Poor"_q), "Ruim"_q);
    EXPECT_EQ(MacHealth::conditionTitle("Overheat"_q), "Overheat"_q); // shown as the kernel wrote it
}

} // namespace
} // namespace kuvo
