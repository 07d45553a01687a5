// The battery reading: the system's power-source descriptions mapped to one state, and when it is published.

#include "Fakes/FakePowerSources.h"
#include "Features/KeepAwake/BatteryMonitor.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using Sources = std::vector<PowerSourceDescription>;

// The defaults describe a battery running on its own power and not charging, so a row spells out
// only the capacities and what differs. An explicit std::nullopt leaves a field out, which is how
// the rows with missing values are made.
PowerSourceDescription internal(std::optional<qint64> current, std::optional<qint64> maximum,
                                std::optional<bool> charging = false,
                                std::optional<QString> state = QStringLiteral("Battery Power")) {
    return {QStringLiteral("InternalBattery"), current, maximum, charging, std::move(state)};
}

// Its 90 of 100 and AC power would show up in the result if reading() took a UPS for the
// computer's own battery.
PowerSourceDescription ups() {
    return {QStringLiteral("UPS"), 90, 100, false, QStringLiteral("AC Power")};
}

TEST(BatteryMonitorTest, ReadingTable) {
    struct Case {
        const char* name;
        std::optional<Sources> sources;
        BatteryState expected;
    };
    // Expected values run: battery found, level in percent, charging flag, on AC power. The level
    // is current * 100 / maximum, with halves rounded up: 2 of 3 is 66.7 and gives 67, 1 of 200 is
    // 0.5 and gives 1, where rounding to even would give 0. A maximum of zero must not be divided
    // by and gives 0.
    const std::vector<Case> cases{
        {"no information", std::nullopt, {}},
        {"empty list", Sources{}, {}},
        {"only a UPS", Sources{ups()}, {}},
        {"a source without a type", Sources{{std::nullopt, 50, 100, true, QStringLiteral("AC Power")}}, {}},
        {"half", Sources{internal(50, 100)}, {true, 50, false, false}},
        {"two thirds round up", Sources{internal(2, 3)}, {true, 67, false, false}},
        {"half a percent rounds away from zero", Sources{internal(1, 200)}, {true, 1, false, false}},
        {"max capacity zero", Sources{internal(40, 0)}, {true, 0, false, false}},
        {"max capacity missing reads as percent",
         Sources{internal(42, std::nullopt)},
         {true, 42, false, false}},
        {"current capacity missing", Sources{internal(std::nullopt, 100)}, {true, 0, false, false}},
        {"above the maximum is not clamped", Sources{internal(120, 100)}, {true, 120, false, false}},
        {"charging on the charger",
         Sources{internal(80, 100, true, QStringLiteral("AC Power"))},
         {true, 80, true, true}},
        {"full on the charger",
         Sources{internal(100, 100, false, QStringLiteral("AC Power"))},
         {true, 100, false, true}},
        {"charging flag missing",
         Sources{internal(80, 100, std::nullopt, std::nullopt)},
         {true, 80, false, false}},
        {"the last internal battery wins",
         Sources{internal(90, 100, true, QStringLiteral("AC Power")), ups(), internal(30, 100)},
         {true, 30, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BatteryMonitor::reading(c.sources), c.expected) << c.name;
}

TEST(BatteryMonitorTest, ReadsAtCreationAndPublishesOnlyRealChangesAfterTheNotice) {
    FakePowerSources sources;
    sources.setBattery(55, false);
    BatteryMonitor monitor(sources);
    EXPECT_EQ(monitor.state(), (BatteryState{true, 55, false, false}));
    // Attached after creation, so the count leaves out the first reading and covers only the step
    // from 55 to 54.
    QSignalSpy published(&monitor, &BatteryMonitor::stateChanged);

    sources.setBattery(54, false);
    EXPECT_EQ(monitor.state().level, 55); // read after the notice, not inside it
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.state().level, 54);
    // Two more notices with an unchanged reading: the state compares equal to the one held, so
    // nothing is published and the count stays at 1.
    sources.setBattery(54, false);
    sources.setBattery(54, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(published.count(), 1);
}

TEST(BatteryMonitorTest, SampleModeKeepsTheWrittenState) {
    FakePowerSources sources;
    BatteryMonitor monitor(sources);
    monitor.setSampleMode(true);
    monitor.setState({true, 84, false, false});
    // The new reading could get in by two ways, the delayed read after the notice and the direct
    // refresh() below. Sample mode has to close both.
    sources.setBattery(12, true);
    QCoreApplication::processEvents();
    monitor.refresh();
    EXPECT_EQ(monitor.state(), (BatteryState{true, 84, false, false}));
}

TEST(BatteryMonitorTest, NoticeAfterTheMonitorIsGoneReadsNothing) {
    FakePowerSources sources;
    auto monitor = std::make_unique<BatteryMonitor>(sources);
    sources.setBattery(40, false);
    monitor.reset();
    // Counted once the monitor is destroyed, so its read at creation is included and only a
    // leftover delayed read could raise the number.
    const int reads = sources.reads;
    QCoreApplication::processEvents();
    EXPECT_EQ(sources.reads, reads);
}

} // namespace
} // namespace kuvo
