/*
 * Finds the headphones among the known Bluetooth devices and reports their ids and battery level.
 * A device is sought by address first, then by name among the connected ones, and the one found
 * has its modalias parsed into vendor and product through the hex reader. Parsing failures give
 * empty values, so a device with an unreadable modalias still reports its battery.
 */
#include "Features/Notch/HeadphonesReport.h"

#include <algorithm>
#include <limits>

namespace kuvo::HeadphonesReport {

// Reads an optionally signed hexadecimal number that must fit an int: "200E" gives 8206 and "-1F"
// gives -31. Empty text, a lone sign or any other character gives nothing.
std::optional<int> hex(const QString& text) {
    QString digits = text;
    digits.remove(QStringLiteral("0x"));
    if (digits.isEmpty()) return std::nullopt;
    bool negative = false;
    if (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-')) {
        negative = digits.front() == QLatin1Char('-');
        digits.remove(0, 1);
    }
    if (digits.isEmpty()) return std::nullopt;
    long long value = 0;
    for (const QChar c : digits) {
        // isDigit also accepts digits of other scripts, for which subtracting '0' would be wrong,
        // hence the ASCII limit.
        const int digit = c.isDigit() && c.unicode() < 128                 ? c.unicode() - '0'
                          : c >= QLatin1Char('a') && c <= QLatin1Char('f') ? c.unicode() - 'a' + 10
                          : c >= QLatin1Char('A') && c <= QLatin1Char('F') ? c.unicode() - 'A' + 10
                                                                           : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
        // Stops long input before the sum can overflow. One past the maximum is let through
        // because "-80000000" is a valid int; without the minus it fails the range check below.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<std::pair<int, int>> modalias(const QString& record) {
    static const QString source = QStringLiteral("bluetooth:v");
    if (!record.startsWith(source)) return std::nullopt;
    const qsizetype p = record.indexOf(QLatin1Char('p'), source.size());
    if (p < 0) return std::nullopt;
    // The search is case-sensitive, so an upper-case D in the product stays a digit:
    // "bluetooth:v004Cp200Ed0100" gives 0x004C and 0x200E.
    qsizetype d = record.indexOf(QLatin1Char('d'), p + 1);
    if (d < 0) d = record.size();
    // The fields are fixed four-digit numbers; a sign or "0x" inside one is no record of this kind.
    const QString vendorText = record.mid(source.size(), p - source.size());
    const QString productText = record.mid(p + 1, d - p - 1);
    if (vendorText.size() != 4 || productText.size() != 4) return std::nullopt;
    const auto vendor = hex(vendorText);
    const auto product = hex(productText);
    if (!vendor || !product || *vendor < 0 || *product < 0) return std::nullopt;
    return std::pair{*vendor, *product};
}

namespace {

Details headphonesReportOf(const BluetoothDeviceInfo& device) {
    Details result;
    if (const auto ids = modalias(device.modalias)) {
        result.vendorID = ids->first;
        result.productID = ids->second;
    }
    // The system keeps one level per device; buds and case have none of their own.
    result.main = device.battery;
    return result;
}

} // namespace

// An address match counts even for a device that is not connected, while a name match needs a
// connected one.
std::optional<Details> details(const std::vector<BluetoothDeviceInfo>& devices, const QString& address,
                               const QString& name) {
    if (!address.isEmpty())
        for (const BluetoothDeviceInfo& device : devices)
            if (device.address.compare(address, Qt::CaseInsensitive) == 0) return headphonesReportOf(device);
    const QString wanted = name.toLower();
    // Every alias starts with an empty string, so an empty name would match the first connected
    // device.
    if (wanted.isEmpty()) return std::nullopt;
    const BluetoothDeviceInfo* prefix = nullptr;
    for (const BluetoothDeviceInfo& device : devices) {
        const QString key = device.alias.toLower();
        if (!device.connected || key.isEmpty()) continue;
        if (key == wanted) return headphonesReportOf(device);
        // Keeps the first partial match but goes on looking, since a later exact one wins: for
        // "AirPods Pro", an earlier "AirPods" gives way to "AirPods Pro".
        if (!prefix && (wanted.startsWith(key) || key.startsWith(wanted))) prefix = &device;
    }
    if (prefix) return headphonesReportOf(*prefix);
    return std::nullopt;
}

} // namespace kuvo::HeadphonesReport
