#pragma once

#include "Features/Performance/BatteryHistory.h"
#include "Features/Performance/BatteryReport.h"
#include "Features/Performance/MacHealth.h"

#include <QObject>
#include <functional>
#include <optional>

namespace kuvo {

class PowerSources;

// The model of the battery section: the battery report, kept current on power-source changes while
// started, the battery's health (read once per start, off the main thread) and the capacity trend. Its
// values change on the main thread only; stopped, it keeps them.
class BatteryPanel : public QObject {
    Q_OBJECT
public:
    using HealthJob = std::function<std::optional<MacHealth::Info>()>;
    struct Services {
        const PowerSources& power;
        std::function<std::optional<BatteryReport>()> readReport;
        std::function<void()> recordToday;
        std::function<std::optional<BatteryHistory::Trend>()> trend;
        // Made on the main thread; what it returns runs on another.
        std::function<HealthJob()> healthJob;
        // Runs a job on another thread; none runs it on the global thread pool.
        std::function<void(std::function<void()>)> runInBackground = {};
    };

    explicit BatteryPanel(Services services, QObject* parent = nullptr);
    ~BatteryPanel() override;

    // Refreshes, records today's reading, reads the trend, asks for the health and follows the power
    // sources. A second start follows them with the same one connection.
    void start();
    // Stops following the power sources; the values stay.
    void stop();
    bool isStarted() const { return static_cast<bool>(following_); }

    const std::optional<BatteryReport>& report() const { return report_; }
    const std::optional<MacHealth::Info>& health() const { return health_; }
    const std::optional<BatteryHistory::Trend>& trend() const { return trend_; }

Q_SIGNALS:
    // Any of the three values changed.
    void changed();

private:
    void refresh();

    Services services_;
    std::optional<BatteryReport> report_;
    std::optional<MacHealth::Info> health_;
    std::optional<BatteryHistory::Trend> trend_;
    QMetaObject::Connection following_;
};

} // namespace kuvo
