#pragma once

#include <QString>
#include <optional>

namespace kuvo {

class SystemFiles;

// The system's own verdict on the battery: its maximum capacity and its condition.
class MacHealth {
public:
    struct Info {
        std::optional<int> maximumCapacity; // percent of the design capacity
        std::optional<QString> condition;   // as the kernel states it, such as "Good"
        bool operator==(const Info&) const = default;
    };

    MacHealth() = delete;

    // `reportedCapacity` is the power service's figure, taken on the main thread; without it the
    // capacity comes from the power-supply tree, as does the condition. Reads files: callers run it off
    // the main thread. Nothing when neither is known.
    static std::optional<Info> read(const SystemFiles& files, std::optional<double> reportedCapacity);
    // The user-visible condition; a condition not in the table is shown as the kernel wrote it.
    static QString conditionTitle(const QString& condition);
};

} // namespace kuvo
