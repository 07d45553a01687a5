#pragma once

#include "Features/KeepAwake/BatteryState.h"

#include <QObject>
#include <optional>
#include <vector>

namespace kuvo {

class PowerSources;
struct PowerSourceDescription;

// Follows the machine's own battery. Not shared: every owner keeps its own monitor, and each one listens
// to the power sources by itself.
class BatteryMonitor : public QObject {
    Q_OBJECT
public:
    // Reads the battery once before returning, then follows the sources' changes.
    explicit BatteryMonitor(PowerSources& sources, QObject* parent = nullptr);

    const BatteryState& state() const { return state_; }
    // Reads the sources now; publishes only a reading that differs from the last one.
    void refresh();

    // With sample mode on, readings leave a written state alone (pictures of the pages).
    bool sampleMode() const { return sampleMode_; }
    void setSampleMode(bool on) { sampleMode_ = on; }
    void setState(const BatteryState& state);

    // The system's descriptions mapped to one state; the last internal battery listed wins.
    static BatteryState reading(const std::optional<std::vector<PowerSourceDescription>>& sources);

Q_SIGNALS:
    void stateChanged(const kuvo::BatteryState& state);

private:
    PowerSources& sources_;
    BatteryState state_;
    bool sampleMode_ = false;
};

} // namespace kuvo
