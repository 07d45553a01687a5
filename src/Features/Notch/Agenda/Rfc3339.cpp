/*
 * Turns an RFC 3339 timestamp into milliseconds since the epoch in UTC, and such a number back
 * into text. parse checks the fixed-width part first, then walks an index over the optional
 * fraction and the zone; the index must end exactly at the end of the text, so trailing characters
 * make it fail.
 */
#include "Features/Notch/Agenda/Rfc3339.h"

#include <QDateTime>

namespace kuvo::Rfc3339 {

namespace {

// Reads exactly `count` digits at `at`; none when one of them is not a digit.
std::optional<int> rfcDigits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool rfcLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 1970-01-01 to a proleptic Gregorian date (the civil-from-days inverse).
qint64 rfcDaysFromCivil(qint64 year, int month, int day) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before. 1970-01-01 becomes year 1969, era 4, year of era 369, day of year 306, day
    // of era 135080, and 584388 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

std::optional<qint64> parse(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS is 19 characters; the zone needs at least one more.
    if (text.size() < 20) return std::nullopt;
    const auto year = rfcDigits(text, 0, 4), month = rfcDigits(text, 5, 2), day = rfcDigits(text, 8, 2);
    const auto hour = rfcDigits(text, 11, 2), minute = rfcDigits(text, 14, 2),
               second = rfcDigits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't') || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (*month < 1 || *month > 12 || *day < 1) return std::nullopt;
    if (*day > monthDays[*month - 1] + (*month == 2 && rfcLeapYear(*year) ? 1 : 0)) return std::nullopt;
    // A leap second, written as 60, is refused.
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;

    std::size_t at = 19;
    int millis = 0;
    if (text[at] == '.') {
        const std::size_t first = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Digits after the third are read but dropped, not rounded: .1239 gives 123. Shorter
            // fractions are padded below, so .5 gives 500.
            if (at - first < 3) millis = millis * 10 + (text[at] - '0');
            ++at;
        }
        if (at == first) return std::nullopt;
        for (std::size_t shown = std::min<std::size_t>(at - first, 3); shown < 3; ++shown)
            millis *= 10;
    }
    if (at >= text.size()) return std::nullopt;
    int offsetMinutes = 0;
    if (text[at] == 'Z' || text[at] == 'z') {
        ++at;
    } else if (text[at] == '+' || text[at] == '-') {
        const auto offsetHour = rfcDigits(text, at + 1, 2), offsetMinute = rfcDigits(text, at + 4, 2);
        if (!offsetHour || !offsetMinute || at + 3 >= text.size() || text[at + 3] != ':') return std::nullopt;
        if (*offsetHour > 23 || *offsetMinute > 59) return std::nullopt;
        // The offset is how far local time is ahead of UTC, so it is subtracted later:
        // 12:00:00+02:00 is 10:00 UTC.
        offsetMinutes = (*offsetHour * 60 + *offsetMinute) * (text[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;

    const qint64 days = rfcDaysFromCivil(*year, *month, *day);
    const qint64 seconds = days * 86400 + *hour * 3600 + *minute * 60 + *second - qint64(offsetMinutes) * 60;
    return seconds * 1000 + millis;
}

// Whole seconds only: 1500 gives 1970-01-01T00:00:01Z.
QString formatUtc(qint64 msecsSinceEpoch) {
    // The UTC time spec writes "Z"; a UTC zone object would write "+00:00".
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC).toString(Qt::ISODate);
}

} // namespace kuvo::Rfc3339
