/*
 * Reads and writes the timer's lengths, its quick times and the tray's retention straight through
 * the defaults store, keeping no values of its own, so a getter reflects what the store holds at
 * that moment. Typed quick times pass through the parser before they are stored, while reading
 * them back takes the stored whole numbers as they are. Missing values are replaced by built-in
 * ones at read time and are not written back.
 */
#include "Features/Notch/NotchPageStandIns.h"

#include "Support/Defaults.h"

#include <QStringList>

namespace kuvo {

namespace {
constexpr std::size_t kStandInMaxPresets = 6;
constexpr int kStandInMaxPreset = 600;
} // namespace

const char* StoredNotchTimer::key(Length which) {
    switch (which) {
    case Length::work:
        return "timer.work";
    case Length::rest:
        return "timer.rest";
    case Length::longRest:
        return "timer.longRest";
    case Length::longEvery:
        return "timer.longEvery";
    }
    return "";
}

int StoredNotchTimer::fallback(Length which) {
    switch (which) {
    case Length::work:
        return 25;
    case Length::rest:
        return 5;
    case Length::longRest:
        return 15;
    case Length::longEvery:
        return 4;
    }
    return 0;
}

// The fallback applies when nothing is stored; a stored number, 0 included, is returned as it is.
int StoredNotchTimer::length(Length which) const {
    const auto stored = defaults_.integer(QString::fromLatin1(key(which)));
    return stored ? static_cast<int>(*stored) : fallback(which);
}

void StoredNotchTimer::setLength(Length which, int value) {
    defaults_.set(QString::fromLatin1(key(which)), value);
}

// Anything but the digits 0 to 9 ends a run, so "5, 10abc700" gives 5 and 10, with 700 dropped as
// above 600, and "1.5" gives 1 and 5. Order and duplicates are kept.
std::vector<int> StoredNotchTimer::parsePresets(const QString& text) {
    std::vector<int> result;
    QString digits;
    const auto flush = [&] {
        // A run too long for an int is out of range anyway.
        bool ok = false;
        const int value = digits.size() <= 6 ? digits.toInt(&ok) : 0;
        if (ok && value >= 1 && value <= kStandInMaxPreset && result.size() < kStandInMaxPresets)
            result.push_back(value);
        digits.clear();
    };
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
        else if (!digits.isEmpty())
            flush();
    }
    // Text ending in a digit has no separator to close its last run: in "5, 10" the 10 is taken
    // here.
    if (!digits.isEmpty()) flush();
    return result;
}

QString StoredNotchTimer::presetsText() const {
    std::vector<int> presets{5, 10, 25, 45, 60};
    if (const auto stored = defaults_.object(QStringLiteral("timer.presets")); stored && stored->is_array()) {
        std::vector<int> read;
        for (const auto& value : *stored)
            if (value.is_number_integer()) read.push_back(value.get<int>());
        // An empty array, or one without whole numbers, leaves the built-in list.
        if (!read.empty()) presets = read;
    }
    QStringList parts;
    for (const int minutes : presets)
        parts << QString::number(minutes);
    return parts.join(QStringLiteral(", "));
}

void StoredNotchTimer::setPresetsText(const QString& text) {
    const std::vector<int> presets = parsePresets(text);
    if (presets.empty()) return;
    defaults_.set(QStringLiteral("timer.presets"), presets);
}

int StoredNotchTray::normalisedDays(long long days) {
    // Compared before narrowing: 4294967299 would commonly shrink to 3 as an int, but here it
    // gives 1.
    return days == 0 || days == 1 || days == 3 || days == 7 ? static_cast<int>(days) : 1;
}

int StoredNotchTray::retentionDays() const {
    return normalisedDays(defaults_.integer(QString::fromLatin1(retentionKey)).value_or(1));
}

void StoredNotchTray::setRetentionDays(int days) {
    defaults_.set(QString::fromLatin1(retentionKey), normalisedDays(days));
}

} // namespace kuvo
