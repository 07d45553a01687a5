/*
 * Derives notices purely from two readings, so the caller must keep the earlier one and pass each
 * pair once, or a crossing is told again. A reading without a battery on either side yields
 * nothing.
 */
#include "Features/Notch/PowerAlerts.h"

#include "Features/Notch/NotchColors.h"
#include "Support/Text.h"

namespace kuvo::PowerAlerts {

std::vector<SystemAlert> diff(const BatteryState& from, const BatteryState& to) {
    if (!from.hasBattery || !to.hasBattery) return {};
    const QString level = QString::number(to.level) + QLatin1Char('%');
    if (to.isPluggedIn) {
        // Only the step up to full counts: 99 to 100 is told, 100 to 100 is not.
        if (from.level < 100 && to.level >= 100)
            return {SystemAlert{QStringLiteral("battery.100percent.bolt"), T("Battery charged"),
                                QStringLiteral("100%"), NotchColors::green(), duration, std::nullopt}};
        return {};
    }
    std::vector<SystemAlert> alerts;
    if (from.isPluggedIn)
        alerts.push_back(SystemAlert{QStringLiteral("battery.75percent"), T("On battery"), level,
                                     std::nullopt, duration, std::nullopt});
    for (const int threshold : lowLevels) {
        // A level is crossed when it lies below the old reading and not below the new one. From 25
        // to 9 gives 20 and then 10, both showing 9%; from 20 to 19 gives nothing.
        if (threshold >= from.level || threshold < to.level) continue;
        const bool critical = threshold <= 10;
        alerts.push_back(
            SystemAlert{critical ? QStringLiteral("battery.0percent") : QStringLiteral("battery.25percent"),
                        T("Low battery"), level, critical ? NotchColors::red() : NotchColors::orange(),
                        lowDuration, std::nullopt});
    }
    return alerts;
}

} // namespace kuvo::PowerAlerts
