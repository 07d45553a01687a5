#pragma once

#include <QString>
#include <optional>

namespace kuvo {

class PowerSources;
class SystemFiles;
struct PowerSourceDescription;

// A snapshot of the machine's own battery: charge and charger from the power sources, capacities and
// cycles from the kernel's power-supply tree. Read on demand; main thread.
struct BatteryReport {
    int percent = 0;
    bool isCharging = false;     // the charge is rising
    bool isPluggedIn = false;    // on the charger
    bool isFullyCharged = false; // the battery says it is full
    std::optional<int> minutesToFull;
    std::optional<int> minutesToEmpty;
    std::optional<int> adapterWatts;
    std::optional<int> cycleCount;
    std::optional<int> designCycleCount; // Linux reports none
    std::optional<int> designCapacity;   // mAh
    std::optional<int> currentCapacity;  // mAh, the present full charge

    bool operator==(const BatteryReport&) const = default;

    // Nothing when the machine has no battery of its own.
    static std::optional<BatteryReport> read(const PowerSources& sources, const SystemFiles& files);
    static BatteryReport fromPowerSource(const PowerSourceDescription& source);
    // Cycles and capacities of the first system battery under <root>/sys/class/power_supply.
    void applyPowerSupply(const SystemFiles& files);
    // The rating of the online mains or USB supply; left empty when it says none.
    void applyAdapter(const SystemFiles& files);

    // One line describing the charger state.
    QString statusText() const;
    struct ChargerPeek {
        QString title;
        QString subtitle;
        bool operator==(const ChargerPeek&) const = default;
    };
    ChargerPeek chargerPeek() const;

    // "45 min", "1 h", "1 h 35 min"; not translated.
    static QString duration(int minutes);
};

} // namespace kuvo
