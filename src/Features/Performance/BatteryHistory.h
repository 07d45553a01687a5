#pragma once

#include <QString>
#include <chrono>
#include <optional>
#include <vector>

namespace kuvo {

class Defaults;

// One reading a day of the battery's full-charge capacity and cycle count, up to two years, kept in the
// user defaults, and how much the capacity has changed since the first reading. Main thread.
class BatteryHistory {
public:
    struct Entry {
        QString day; // "yyyy-MM-dd"
        int capacity = 0;
        std::optional<int> cycles;
        bool operator==(const Entry&) const = default;
    };
    struct Trend {
        QString since;
        int fromCapacity = 0;
        int toCapacity = 0;
        std::optional<int> fromCycles;
        std::optional<int> toCycles;
        bool operator==(const Trend&) const = default;

        // Built here for each language, not looked up: "Since 3 Mar 25: 5000 → 4870 mAh (−2.6%) · 10 → 120
        // cycles". Spanish for "es", Portuguese for "pt…", English otherwise.
        QString summary(const QString& languageCode) const;
    };

    static constexpr const char* key = "battery.history";
    static constexpr std::size_t maximumEntries = 730;

    std::vector<Entry> entries; // oldest first

    // Elements that are not a dictionary with a text "day" and a whole "capacity" are skipped one by one.
    static BatteryHistory load(const Defaults& defaults);
    void save(Defaults& defaults) const;
    // Adds a reading unless the capacity is not positive or the last entry has this day; keeps the newest
    // 730. Whether it added one.
    bool record(const QString& day, int capacity, std::optional<int> cycles);
    // Needs readings of two different days.
    std::optional<Trend> trend() const;

    // The local calendar day of `time`.
    static QString dayString(std::chrono::system_clock::time_point time);
    // "3 Mar 25" with the language's short month names; a day that does not parse comes back unchanged.
    static QString displayDate(const QString& day, const QString& languageCode);
};

} // namespace kuvo
