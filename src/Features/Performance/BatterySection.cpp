/*
 * Builds the battery section's four rows from readings its caller has already taken: the capacity,
 * the present state, the trend over time and a note on charge limits. The constructor does all the
 * widget work and takes its wording from the static text functions, which touch no widget and read
 * no hardware. Missing data drops a part of a text or swaps in a substitute, so the rows
 * themselves are the same on every machine.
 */
#include "Features/Performance/BatterySection.h"

#include "Features/Performance/AlertSettings.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/SettingRow.h"
#include "Support/CountText.h"
#include "Support/Localization.h"
#include "Support/Text.h"

#include <QStringList>
#include <cmath>

namespace kuvo {

namespace {

KuvoLabel* batteryFigure(const QString& text) {
    return new KuvoLabel(text, KuvoSettingsMetrics::textSecondary(), kuvoFont(13, QFont::DemiBold, true));
}

} // namespace

BatterySection::BatterySection(const BatteryReport& report, const std::optional<MacHealth::Info>& health,
                               const std::optional<BatteryHistory::Trend>& trend,
                               std::optional<double> temperature, QWidget* parent)
    : KuvoSection(T("Battery"),
                  T("Everything is read without permissions. Kuvo Control doesn't control charging: that "
                    "takes administrator privileges, and not every laptop offers a way to do it."),
                  parent) {
    footer()->setFont(KuvoRow::subtitleFont());
    addRow(new SettingRow(T("Maximum capacity"), capacityDetail(report, health),
                          batteryFigure(capacityText(report, health))));
    addRow(
        new SettingRow(T("Now"), nowDetail(report, temperature), batteryFigure(percentText(report.percent))));
    // Trend and placeholder texts are whole sentences, so this subtitle and the next one must be
    // allowed to wrap.
    auto* overTimeRow = new SettingLabel(T("Over time"), overTime(trend));
    overTimeRow->subtitle()->setWrapping(true);
    addRow(overTimeRow);
    // No button: the desktop has no one place for a battery's charging settings.
    auto* limit = new SettingLabel(T("Charge limit"),
                                   T("Some laptops can stop charging early, set in the desktop's power "
                                     "settings or the maker's tool. To stop earlier, use the “You can "
                                     "unplug now” alert."));
    limit->subtitle()->setWrapping(true);
    addRow(limit);
}

QString BatterySection::percentText(double percent) {
    return T("%@ %%", AlertSettings::wholeNumber(percent));
}

// Parts are collected first and joined last, so the dot stands only between parts that exist and a
// missing one leaves no stray separator.
QString BatterySection::capacityDetail(const BatteryReport& report,
                                       const std::optional<MacHealth::Info>& health) {
    QStringList parts;
    if (health && health->condition)
        parts << T("Condition: %@", MacHealth::conditionTitle(*health->condition));
    if (report.currentCapacity && report.designCapacity)
        parts << T("%@ of %@ mAh when new", *report.currentCapacity, *report.designCapacity);
    // The number passed first to Tn is the one next to the noun: 1000 in "210 of 1000 rated
    // cycles", but 210 where no rating is known, as on Linux.
    if (report.cycleCount) {
        parts << (report.designCycleCount ? Tn(*report.designCycleCount, "%@ of %@ rated cycles",
                                               *report.cycleCount, *report.designCycleCount)
                                          : Tn(*report.cycleCount, "%@ cycles", *report.cycleCount));
    }
    return parts.join(QStringLiteral(" · "));
}

QString BatterySection::capacityText(const BatteryReport& report,
                                     const std::optional<MacHealth::Info>& health) {
    if (health && health->maximumCapacity) return QStringLiteral("%1 %").arg(*health->maximumCapacity);
    // The check for at least 1 keeps the division away from zero. Converting to double comes
    // before dividing, since 4550 / 5000 in integers would be 0 instead of the 0.91 that prints as
    // "91 %". A new battery may hold more than its design, say 5100 of 5000, and then shows 100.
    if (report.designCapacity && *report.designCapacity >= 1 && report.currentCapacity)
        return QString::asprintf(
            "%.0f %%", std::min(double(*report.currentCapacity) / *report.designCapacity * 100, 100.0));
    return QStringLiteral("—");
}

// The status text is always the first part; charger and temperature follow only when known. A
// temperature that is not finite is left out, as it would otherwise be printed as "nan".
QString BatterySection::nowDetail(const BatteryReport& report, std::optional<double> temperature) {
    QStringList parts{report.statusText()};
    if (report.adapterWatts && report.isPluggedIn) parts << T("%@ W charger", *report.adapterWatts);
    if (temperature && std::isfinite(*temperature)) parts << QString::asprintf("%.0f °C", *temperature);
    return parts.join(QStringLiteral(" · "));
}

QString BatterySection::overTime(const std::optional<BatteryHistory::Trend>& trend) {
    if (!trend)
        return T("One reading a day is saved. In a few weeks you'll see here how much it has changed.");
    // The trend words its own summary from a language tag instead of going through T. Any language
    // without a case here gets the English summary.
    switch (Localization::current()) {
    case AppLanguage::spanish:
        return trend->summary(QStringLiteral("es"));
    case AppLanguage::portuguese:
        return trend->summary(QStringLiteral("pt-BR"));
    default:
        return trend->summary(QStringLiteral("en"));
    }
}

} // namespace kuvo
