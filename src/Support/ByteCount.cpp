/*
 * Formats a byte count as a short size text. The one-argument form picks the decimal sign from the
 * current interface language and leaves the rest to the other, which depends on its arguments
 * alone.
 */
#include "Support/ByteCount.h"

#include "Support/Localization.h"

#include <array>
#include <cmath>

namespace kuvo::ByteCount {

QString fileStyle(qint64 bytes, bool decimalComma) {
    if (bytes < 0) bytes = 0;
    if (bytes == 0) return QStringLiteral("0 KB");
    if (bytes < 1000)
        return QString::number(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    struct Unit {
        const char* name;
        int decimals;
    };
    constexpr std::array<Unit, 5> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}}};
    double value = double(bytes) / 1000.0;
    std::size_t index = 0;
    // Rounding may carry into the next unit ("999.96 KB" reads "1 MB").
    while (index + 1 < units.size()) {
        const double scale = std::pow(10.0, units[index].decimals);
        // Compares the value as it will be printed: 999,960,000 bytes are 999.96 MB, which rounds
        // to 1000.0, so the loop moves on and the result is "1 GB".
        if (std::round(value * scale) / scale < 1000.0) break;
        value /= 1000.0;
        ++index;
    }
    QString number = QString::number(value, 'f', units[index].decimals);
    // Without a decimal point the zeros are significant: "100 KB" must not become "1 KB".
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.'))) number.chop(1);
    }
    // Comes last because the trimming above looks for a point.
    if (decimalComma) number.replace(QLatin1Char('.'), QLatin1Char(','));
    return number + QLatin1Char(' ') + QLatin1String(units[index].name);
}

QString fileStyle(qint64 bytes) {
    const AppLanguage language = Localization::current();
    return fileStyle(bytes, language == AppLanguage::portuguese || language == AppLanguage::spanish);
}

} // namespace kuvo::ByteCount
