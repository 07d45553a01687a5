/*
 * Keeps the list of daily battery readings, stores it as a JSON array in the user defaults and
 * words the change between its first and last entry. A caller loads the history, offers it a
 * reading through record() and saves it when that returns true; trend() then picks the two ends
 * and summary() formats them. Days are handled as text in one fixed format, which serves for
 * storing, for comparing and for parsing back to a date.
 */
#include "Features/Performance/BatteryHistory.h"

#include "Support/Defaults.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

namespace kuvo {

namespace {

// Stored days are parsed with this same format, so after a change to it displayDate() would return
// the old ones as raw text.
const QString dayFormat = QStringLiteral("yyyy-MM-dd");

// Accepts JSON integers that fit an int. A number written with a fraction, even 5000.0, is a
// floating-point value and gives nothing.
std::optional<int> wholeNumber(const Defaults::Json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    // Unsigned values are checked in their own type first: read as a signed 64-bit number, 2^64 -
    // 1 would turn into -1 and pass the range check.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<int>::max())) return std::nullopt;
        return int(number);
    }
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

} // namespace

BatteryHistory BatteryHistory::load(const Defaults& defaults) {
    BatteryHistory history;
    const auto stored = defaults.object(QString::fromUtf8(key));
    if (!stored || !stored->is_array()) return history;
    for (const Defaults::Json& element : *stored) {
        if (!element.is_object()) continue;
        const auto day = element.find("day");
        const auto capacity = element.find("capacity");
        if (day == element.end() || !day->is_string() || capacity == element.end()) continue;
        const auto whole = wholeNumber(*capacity);
        if (!whole) continue;
        Entry entry{QString::fromStdString(day->get<std::string>()), *whole, std::nullopt};
        // The cycle count is optional, so a bad one costs only itself and the entry is still kept.
        if (const auto cycles = element.find("cycles"); cycles != element.end())
            entry.cycles = wholeNumber(*cycles);
        history.entries.push_back(std::move(entry));
    }
    return history;
}

void BatteryHistory::save(Defaults& defaults) const {
    Defaults::Json list = Defaults::Json::array();
    for (const Entry& entry : entries) {
        Defaults::Json element = {{"day", entry.day.toStdString()}, {"capacity", entry.capacity}};
        // An unknown count leaves the key out, which load() reads back as absent.
        if (entry.cycles) element["cycles"] = *entry.cycles;
        list.push_back(std::move(element));
    }
    defaults.set(QString::fromUtf8(key), std::move(list));
}

// Only the last entry is compared, which is enough to refuse a second reading on the same day as
// long as days are added in order.
bool BatteryHistory::record(const QString& day, int capacity, std::optional<int> cycles) {
    if (capacity <= 0 || (!entries.empty() && entries.back().day == day)) return false;
    entries.push_back({day, capacity, cycles});
    // Drops the oldest entries from the front. Normally that is one, 731 down to 730, but a longer
    // loaded list is cut in one go: 800 entries plus the new one lose 71.
    if (entries.size() > maximumEntries)
        entries.erase(entries.begin(), entries.begin() + std::ptrdiff_t(entries.size() - maximumEntries));
    return true;
}

std::optional<BatteryHistory::Trend> BatteryHistory::trend() const {
    // The comparison also covers a single entry, where front and back are the same.
    if (entries.empty() || entries.front().day == entries.back().day) return std::nullopt;
    const Entry& first = entries.front();
    const Entry& last = entries.back();
    return Trend{first.day, first.capacity, last.capacity, first.cycles, last.cycles};
}

QString BatteryHistory::dayString(std::chrono::system_clock::time_point time) {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(milliseconds.count()).date().toString(dayFormat);
}

QString BatteryHistory::displayDate(const QString& day, const QString& languageCode) {
    const QDate date = QDate::fromString(day, dayFormat);
    if (!date.isValid()) return day;
    return QLocale(languageCode).toString(date, QStringLiteral("d MMM yy"));
}

QString BatteryHistory::Trend::summary(const QString& languageCode) const {
    enum class Language { english, portuguese, spanish };
    const Language language = languageCode == QLatin1String("es")            ? Language::spanish
                              : languageCode.startsWith(QLatin1String("pt")) ? Language::portuguese
                                                                             : Language::english;
    // The change is relative to the first capacity: 5000 to 4870 is -130 / 5000 * 100 = -2.6.
    // Loading does not refuse a capacity of 0, so the guard keeps the division from running on it.
    const double change =
        fromCapacity < 1 ? 0.0 : double(toCapacity - fromCapacity) / double(fromCapacity) * 100.0;
    QLocale locale(languageCode);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The sign is written by hand, with the typographic minus instead of a hyphen, and the number
    // is formatted from its absolute value so that it does not carry a second sign. No change
    // reads as +0.0.
    const QString signedChange = (change < 0 ? QStringLiteral("\u2212") : QStringLiteral("+")) +
                                 locale.toString(std::abs(change), 'f', 1);
    QString text = language == Language::spanish      ? QStringLiteral("Desde el ")
                   : language == Language::portuguese ? QStringLiteral("Desde ")
                                                      : QStringLiteral("Since ");
    // Spanish puts a space before the percent sign, the other two languages do not.
    text += displayDate(since, languageCode) +
            QStringLiteral(": %1 → %2 mAh (").arg(fromCapacity).arg(toCapacity) + signedChange +
            (language == Language::spanish ? QStringLiteral(" %)") : QStringLiteral("%)"));
    // Cycles are shown only when both ends have them; one missing count drops the whole part.
    if (fromCycles && toCycles) {
        // The count the noun follows is the last one: "0 → 1 cycle".
        const bool one = *toCycles == 1;
        text += QStringLiteral(" · %1 → %2 ").arg(*fromCycles).arg(*toCycles) +
                (language == Language::english ? (one ? QStringLiteral("cycle") : QStringLiteral("cycles"))
                                               : (one ? QStringLiteral("ciclo") : QStringLiteral("ciclos")));
    }
    return text;
}

} // namespace kuvo
