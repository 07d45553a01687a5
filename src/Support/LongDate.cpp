/*
 * Turns a strict "yyyy-MM-dd" date into a long localised one: the pattern and QDate check the
 * input, then ICU formats that day's UTC midnight. Each failing step ends in nullopt, so a caller
 * gets the full text or nothing.
 */
#include "Support/LongDate.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <memory>
#include <unicode/udat.h>

namespace kuvo::LongDate {

std::optional<QString> fromIso(const QString& date, AppLanguage language) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(date);
    if (!match.hasMatch()) return std::nullopt;
    // The pattern checks only digits and dashes; "2025-02-30" passes it and is turned away by
    // isValid.
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!day.isValid()) return std::nullopt;

    // Qt's long format carries the weekday; ICU's long date style does not.
    const char* locale = language == AppLanguage::portuguese ? "pt_BR"
                         : language == AppLanguage::spanish  ? "es_ES"
                                                             : "en_GB";
    UErrorCode status = U_ZERO_ERROR;
    // The unique_ptr closes the formatter on each return path. Its zone is UTC to match startOfDay
    // below; a zone behind UTC would print the day before.
    const std::unique_ptr<UDateFormat, decltype(&udat_close)> format(
        udat_open(UDAT_NONE, UDAT_LONG, locale, u"UTC", -1, nullptr, 0, &status), &udat_close);
    if (U_FAILURE(status) || !format) return std::nullopt;
    const UDate instant = static_cast<UDate>(day.startOfDay(Qt::UTC).toMSecsSinceEpoch());
    UChar buffer[128];
    const int32_t length = udat_format(format.get(), instant, buffer, 128, nullptr, &status);
    if (U_FAILURE(status) || length <= 0 || length > 128) return std::nullopt;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
}

} // namespace kuvo::LongDate
