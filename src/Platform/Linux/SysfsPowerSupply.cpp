/*
 * Turns the kernel's power supply folders into battery descriptions, reading the files anew at
 * each call and keeping no state but the root. One pass over the folders collects batteries and
 * notes whether a charger is online; a second pass gives the batteries their common power source.
 * Values that are absent or unreadable stay unset where the description allows it. Time estimates
 * are rounded to the nearest minute, so 89 seconds give 1 and 90 give 2.
 */
#include "Platform/Linux/SysfsPowerSupply.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace kuvo {

namespace {

std::optional<QString> entry(const QDir& supply, const QString& name) {
    QFile file(supply.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(file.readAll()).trimmed();
}

// Empty for a missing file as well as for text that is no number, so callers can tell either from
// a real 0.
std::optional<qint64> number(const QDir& supply, const QString& name) {
    const auto text = entry(supply, name);
    if (!text) return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A supply without a scope file counts as the machine's own.
bool isPeripheral(const QDir& supply) {
    return entry(supply, QStringLiteral("scope"))
               .value_or(QString())
               .compare(QLatin1String("Device"), Qt::CaseInsensitive) == 0;
}

} // namespace

std::vector<PowerSourceDescription> SysfsPowerSupply::read() const {
    const QDir folder(root_ + QStringLiteral("/class/power_supply"));
    const QStringList names = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    bool onCharger = false;
    std::vector<PowerSourceDescription> batteries;
    for (const QString& name : names) {
        const QDir supply(folder.filePath(name));
        if (isPeripheral(supply)) continue;
        const QString type = entry(supply, QStringLiteral("type")).value_or(QString());
        if (type != QLatin1String("Battery")) {
            if (number(supply, QStringLiteral("online")).value_or(0) > 0) onCharger = true;
            continue;
        }
        // Only an explicit 0 skips the battery: a missing "present" file gives an empty optional,
        // which does not equal 0.
        if (number(supply, QStringLiteral("present")) == 0) continue;
        PowerSourceDescription battery;
        battery.type = QString::fromLatin1(PowerSourceDescription::internalBattery);
        // Energy or charge pairs give the finest level; the kernel's rounded percentage is the fallback.
        for (const QString& kind : {QStringLiteral("energy"), QStringLiteral("charge")}) {
            const auto current = number(supply, kind + QStringLiteral("_now"));
            const auto maximum = number(supply, kind + QStringLiteral("_full"));
            // Both values must come from the same kind, since energy and charge are in different
            // units and their ratio would mean nothing if mixed.
            if (current && maximum) {
                battery.currentCapacity = current;
                battery.maxCapacity = maximum;
                const auto design = number(supply, kind + QStringLiteral("_full_design"));
                // A full charge of 45 against a design of 50 gives a health of 90. The check on
                // the design value prevents a division by zero.
                if (design && *design > 0 && *maximum > 0)
                    battery.healthCapacity = 100.0 * double(*maximum) / double(*design);
                break;
            }
        }
        // The percentage stands alone: `maxCapacity` is not set on this path.
        if (!battery.currentCapacity) battery.currentCapacity = number(supply, QStringLiteral("capacity"));
        if (const auto status = entry(supply, QStringLiteral("status"))) {
            battery.isCharging = *status == QLatin1String("Charging");
            battery.isCharged = *status == QLatin1String("Full");
        }
        // Seconds, where the driver estimates at all.
        for (const auto& [file, minutes] :
             {std::pair{QStringLiteral("time_to_empty_now"), &PowerSourceDescription::timeToEmpty},
              std::pair{QStringLiteral("time_to_full_now"), &PowerSourceDescription::timeToFullCharge}})
            if (const auto seconds = number(supply, file); seconds && *seconds > 0)
                battery.*minutes = *seconds / 60 + (*seconds % 60 >= 30 ? 1 : 0);
        batteries.push_back(battery);
    }
    // Done after the loop because a charger may sort after a battery, as "USB0" does after "BAT0".
    for (PowerSourceDescription& battery : batteries)
        battery.powerSourceState = QString::fromLatin1(onCharger ? PowerSourceDescription::acPower
                                                                 : PowerSourceDescription::batteryPower);
    return batteries;
}

} // namespace kuvo
