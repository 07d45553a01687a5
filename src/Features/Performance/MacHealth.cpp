/*
 * Works out the battery's maximum capacity and condition, preferring a capacity the caller already
 * has and otherwise deriving it from the system battery's files. The two are found independently,
 * so either may be missing from the result.
 */
#include "Features/Performance/MacHealth.h"

#include "Features/Performance/SystemFiles.h"
#include "Support/Text.h"

#include <cmath>

namespace kuvo {

std::optional<MacHealth::Info> MacHealth::read(const SystemFiles& files,
                                               std::optional<double> reportedCapacity) {
    Info info;
    // A share past ten times the design is a damaged reading, not a battery.
    const auto percent = [](double value) -> std::optional<int> {
        if (!std::isfinite(value) || value <= 0 || value >= 1000) return std::nullopt;
        return int(std::lround(value));
    };
    if (reportedCapacity) info.maximumCapacity = percent(*reportedCapacity);
    if (const auto folder = files.systemBattery()) {
        if (!info.maximumCapacity) {
            // Full and design are read from the same kind, so their units cancel: 4550000 of
            // 5000000 gives 91. Charge is tried first, and energy only if charge lacks a positive
            // pair.
            for (const char* kind : {"charge", "energy"}) {
                const auto full = files.integer(*folder + kind + "_full");
                const auto design = files.integer(*folder + kind + "_full_design");
                if (full && design && *full > 0 && *design > 0) {
                    info.maximumCapacity = percent(100.0 * double(*full) / double(*design));
                    break;
                }
            }
        }
        // "Unknown" is the kernel saying it has no verdict.
        if (auto health = files.text(*folder + "health"); health && !health->empty() && *health != "Unknown")
            info.condition = QString::fromStdString(*health);
    }
    // One known value is enough for a result; with neither there is nothing to show.
    if (!info.maximumCapacity && !info.condition) return std::nullopt;
    return info;
}

// Maps known conditions to translated titles; any other is returned as it came, untranslated, so
// it still appears.
QString MacHealth::conditionTitle(const QString& condition) {
    if (condition == QLatin1String("Good")) return T("Normal");
    if (condition == QLatin1String("Fair")) return T("Fair");
    if (condition == QLatin1String("Poor")) return T("Poor");
    if (condition == QLatin1String("Service Recommended") || condition == QLatin1String("Check Battery"))
        return T("Service recommended");
    return condition;
}

} // namespace kuvo
