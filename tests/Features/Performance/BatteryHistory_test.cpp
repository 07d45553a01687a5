// The daily battery history: recording, its stored form read field by field, the trend and its summary
// in three languages, and the once-a-day recorder.

#include "Fakes/FakeClock.h"
#include "Features/Performance/BatteryHistory.h"
#include "Features/Performance/BatteryHistoryRecorder.h"
#include "Features/Performance/PerformanceTestSupport.h"
#include "Support/Defaults.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using performance::operator""_q;
using Entry = BatteryHistory::Entry;
using Json = Defaults::Json;

// Day 0 is 2024-01-01 and day 1 is 2024-01-02, in the text form the history stores. Going through
// QDate keeps month ends and the leap day right over the two years of entries below.
QString day(int index) {
    return QDate(2024, 1, 1).addDays(index).toString(QStringLiteral("yyyy-MM-dd"));
}

// record() answers whether an entry was added. A day already present and a capacity that is not
// above zero are both refused, and the history stays as it was.
TEST(BatteryHistoryTest, RecordsOncePerDayAndKeepsTwoYears) {
    BatteryHistory history;
    EXPECT_TRUE(history.record(day(0), 5000, 10));
    EXPECT_FALSE(history.record(day(0), 4990, 11)); // the same day again
    EXPECT_FALSE(history.record(day(1), 0, 11));
    EXPECT_FALSE(history.record(day(1), -3, 11));
    EXPECT_EQ(history.entries.size(), 1u);
    EXPECT_FALSE(history.trend()); // one entry

    // Adds days 1 to 730 to day 0, 731 in all, which is one more than is kept.
    for (int index = 1; index < 731; ++index)
        ASSERT_TRUE(history.record(day(index), 5000 - index, std::nullopt));
    ASSERT_EQ(history.entries.size(), 730u); // the 731st day dropped the first
    EXPECT_EQ(history.entries.front().day, day(1));
    // The trend compares the first and last entries kept: 5000 - 1 = 4999 on day 1 and 5000 - 730
    // = 4270 on day 730. Neither has a cycle count, and the 10 of day 0 went with its entry.
    EXPECT_EQ(history.trend(), (BatteryHistory::Trend{day(1), 4999, 4270, std::nullopt, std::nullopt}));
}

// An unknown cycle count is left out of the stored form, not written as null, and reads back as
// unknown.
TEST(BatteryHistoryTest, StoredFormRoundTripsAndBadElementsAreSkippedOneByOne) {
    Defaults defaults;
    BatteryHistory history;
    history.record(day(0), 5000, 10);
    history.record(day(1), 4990, std::nullopt);
    history.save(defaults);
    EXPECT_EQ(
        *defaults.object("battery.history"_q),
        Json::parse(
            R"([{"day":"2024-01-01","capacity":5000,"cycles":10},{"day":"2024-01-02","capacity":4990}])"));
    EXPECT_EQ(BatteryHistory::load(defaults).entries, history.entries);

    // A missing or wrong day or capacity costs the whole element: a number as the day, a text, a
    // fraction, or 99999999999, which is more than an int holds. A wrong cycle count costs only
    // the count, and an unknown key is ignored.
    defaults.set("battery.history"_q, Json::parse(R"([
        {"day": "2024-02-01", "capacity": 4800, "cycles": 30},
        "a text",
        {"day": 20240202, "capacity": 4790},
        {"day": "2024-02-03", "capacity": "4780"},
        {"day": "2024-02-04", "capacity": 4770.5},
        {"day": "2024-02-05"},
        {"day": "2024-02-06", "capacity": 99999999999},
        {"day": "2024-01-15", "capacity": 4760, "cycles": "many"},
        [1, 2],
        {"day": "2024-02-07", "capacity": 4750, "cycles": 31, "extra": true}
    ])"));
    EXPECT_EQ(BatteryHistory::load(defaults).entries,
              (std::vector<Entry>{{"2024-02-01"_q, 4800, 30},
                                  {"2024-01-15"_q, 4760, std::nullopt}, // order kept, nothing sorted
                                  {"2024-02-07"_q, 4750, 31}}));
    // Valid JSON that is not a list counts as no history.
    for (const char* stored : {R"({"day": "2024-02-01"})", R"("history")", "42", "null"}) {
        defaults.set("battery.history"_q, Json::parse(stored));
        EXPECT_TRUE(BatteryHistory::load(defaults).entries.empty()) << stored;
    }
    defaults.remove("battery.history"_q);
    EXPECT_TRUE(BatteryHistory::load(defaults).entries.empty());
}

TEST(BatteryHistoryTest, SummaryInThreeLanguages) {
    // 4870 - 5000 = -130, which is 2.6% of 5000. The languages differ in the decimal mark, the
    // space before the percent sign and the form of the date.
    const BatteryHistory::Trend trend{"2025-03-03"_q, 5000, 4870, 10, 120};
    EXPECT_EQ(trend.summary("en"_q), "Since 3 Mar 25: 5000 → 4870 mAh (−2.6%) · 10 → 120 cycles"_q);
    EXPECT_EQ(trend.summary("es"_q), "Desde el 3 mar 25: 5000 → 4870 mAh (−2,6 %) · 10 → 120 ciclos"_q);
    EXPECT_EQ(trend.summary("pt-BR"_q), "Desde 3 mar. 25: 5000 → 4870 mAh (−2,6%) · 10 → 120 ciclos"_q);

    // 100 more on 4000 is +2.5%. The cycles need both ends, so one unknown count leaves that part
    // out.
    const BatteryHistory::Trend noCycles{"2025-11-20"_q, 4000, 4100, std::nullopt, 12};
    EXPECT_EQ(noCycles.summary("en"_q), "Since 20 Nov 25: 4000 → 4100 mAh (+2.5%)"_q);
    // A first capacity of 0 cannot be divided by, so the change reads as 0.0%. A day that is no
    // date is shown as stored.
    const BatteryHistory::Trend fromNothing{"not a day"_q, 0, 4100, 1, 2};
    EXPECT_EQ(fromNothing.summary("fr"_q),
              "Since not a day: 0 → 4100 mAh (+0,0%) · 1 → 2 cycles"_q); // French decimals, English words
    // The noun follows the last count: one cycle reads in the singular.
    const BatteryHistory::Trend firstCycle{"2025-03-03"_q, 5000, 4990, 0, 1};
    EXPECT_EQ(firstCycle.summary("en"_q), "Since 3 Mar 25: 5000 → 4990 mAh (−0.2%) · 0 → 1 cycle"_q);
    EXPECT_EQ(firstCycle.summary("es"_q), "Desde el 3 mar 25: 5000 → 4990 mAh (−0,2 %) · 0 → 1 ciclo"_q);
    // Month 13 does not exist, so the text comes back unchanged.
    EXPECT_EQ(BatteryHistory::displayDate("2025-13-40"_q, "en"_q), "2025-13-40"_q);
}

// Counts how often the battery is read, which tells a day skipped from memory apart from a day
// read and then refused by the history.
struct RecorderTest : ::testing::Test {
    void SetUp() override {
        // One minute before midnight in local time, so that a step of two minutes reaches the next
        // day.
        clock.setNow(std::chrono::system_clock::time_point(
            std::chrono::milliseconds(QDateTime(QDate(2025, 3, 3), QTime(23, 59)).toMSecsSinceEpoch())));
    }
    // The capacity is fixed for each recorder, while hasBattery is looked up at every reading and
    // can change between calls.
    BatteryHistoryRecorder recorder(std::optional<int> capacity) {
        return BatteryHistoryRecorder(defaults, clock, [this, capacity]() -> std::optional<BatteryReport> {
            ++reads;
            if (!hasBattery) return std::nullopt;
            BatteryReport report;
            report.currentCapacity = capacity;
            report.cycleCount = 42;
            return report;
        });
    }

    Defaults defaults;
    FakeClock clock;
    bool hasBattery = true;
    int reads = 0;
};

TEST_F(RecorderTest, OncePerDayAndAgainAfterMidnight) {
    BatteryHistoryRecorder today = recorder(4870);
    today.recordToday();
    today.recordToday();
    // The second call ends before the reading, because the recorder remembers the day it has
    // stored.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(today.recordedDay(), "2025-03-03"_q);
    EXPECT_EQ(BatteryHistory::load(defaults).entries, (std::vector<Entry>{{"2025-03-03"_q, 4870, 42}}));

    // A new recorder has no such memory and reads again. The history then refuses a second entry
    // for the day, so 4870 stays and 4860 is not stored.
    BatteryHistoryRecorder relaunched = recorder(4860); // the same day after a relaunch
    relaunched.recordToday();
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(BatteryHistory::load(defaults).entries.size(), 1u);

    clock.advance(std::chrono::minutes(2)); // past midnight
    today.recordToday();
    EXPECT_EQ(BatteryHistory::load(defaults).entries.back(), (Entry{"2025-03-04"_q, 4870, 42}));
}

// A day counts as recorded only once a capacity was stored. Without one each call reads again, so
// a battery that answers later in the day is still recorded.
TEST_F(RecorderTest, NoBatteryOrNoCapacityTriesAgainAndStoresNothing) {
    hasBattery = false;
    BatteryHistoryRecorder noBattery = recorder(4870);
    noBattery.recordToday();
    noBattery.recordToday();
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(noBattery.recordedDay());
    EXPECT_FALSE(defaults.contains("battery.history"_q));

    hasBattery = true;
    BatteryHistoryRecorder noCapacity = recorder(std::nullopt);
    noCapacity.recordToday();
    EXPECT_FALSE(noCapacity.recordedDay());
    EXPECT_FALSE(defaults.contains("battery.history"_q));
}

} // namespace
} // namespace kuvo
