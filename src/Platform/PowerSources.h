#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace kuvo {

// One power source as the system describes it. Entries the system does not give stay empty.
struct PowerSourceDescription {
    // The machine's own battery; peripherals' batteries are never listed.
    static constexpr const char* internalBattery = "InternalBattery";
    // The source's state while the charger is connected.
    static constexpr const char* acPower = "AC Power";
    static constexpr const char* batteryPower = "Battery Power";

    std::optional<QString> type;
    std::optional<qint64> currentCapacity;
    std::optional<qint64> maxCapacity;
    std::optional<bool> isCharging;
    std::optional<QString> powerSourceState;
    // The battery says it is full.
    std::optional<bool> isCharged{};
    // The system's estimates in minutes; absent while it has none.
    std::optional<qint64> timeToFullCharge{};
    std::optional<qint64> timeToEmpty{};
    // The present full charge as a percentage of the design capacity.
    std::optional<double> healthCapacity{};

    bool operator==(const PowerSourceDescription&) const = default;
};

// The machine's power sources, and a signal whenever the system reports a change in them. Reading is
// cheap and never waits on the system: any number of monitors may read on every change.
class PowerSources : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The sources in the system's order; none when the system gives no information at all.
    virtual std::optional<std::vector<PowerSourceDescription>> sources() const = 0;
Q_SIGNALS:
    void changed();
};

} // namespace kuvo
