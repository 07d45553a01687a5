#pragma once

#include "Features/Performance/BatteryHistory.h"
#include "Features/Performance/BatteryReport.h"
#include "Features/Performance/MacHealth.h"
#include "KuvoKit/KuvoSection.h"

#include <optional>

namespace kuvo {

// The performance page's battery section: maximum capacity and condition, the charge and charger now,
// the capacity's change over time and what is true of a charge limit here.
class BatterySection : public KuvoSection {
    Q_OBJECT
public:
    BatterySection(const BatteryReport& report, const std::optional<MacHealth::Info>& health,
                   const std::optional<BatteryHistory::Trend>& trend, std::optional<double> temperature,
                   QWidget* parent = nullptr);

    // "Condition: Normal · 4550 of 5000 mAh when new · 210 of 1000 rated cycles", each part only with its
    // data; empty without any.
    static QString capacityDetail(const BatteryReport& report, const std::optional<MacHealth::Info>& health);
    // The health's maximum capacity, else the registry's share of the design capacity (at most 100), else
    // "—".
    static QString capacityText(const BatteryReport& report, const std::optional<MacHealth::Info>& health);
    // "On battery · 3 h 20 min left · 32 °C"; the charger's watts only while plugged in.
    static QString nowDetail(const BatteryReport& report, std::optional<double> temperature);
    // The trend's summary in the interface language, else the one-reading-a-day text.
    static QString overTime(const std::optional<BatteryHistory::Trend>& trend);
    // "91 %".
    static QString percentText(double percent);
};

} // namespace kuvo
