/*
 * Turns the record of an ended session into a sentence for the user, and into JSON text and back.
 * One table serves both directions of the reason's stored name, so writing and reading cannot
 * drift apart. Reading expects damaged input and gives back either a whole record or none.
 */
#include "Features/KeepAwake/KeepAwakeEnding.h"

#include "Support/ReferenceDate.h"
#include "Support/Text.h"

#include <QByteArray>
#include <array>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace kuvo {

namespace {

using Json = nlohmann::json;

// These names are in saved settings: change one and records written earlier no longer decode. A
// reason without an entry here would be written as an empty string, which decoding rejects.
constexpr std::array<std::pair<KeepAwakeEndReason, const char*>, 6> rawValues{{
    {KeepAwakeEndReason::manual, "manual"},
    {KeepAwakeEndReason::timer, "timer"},
    {KeepAwakeEndReason::lowBattery, "lowBattery"},
    {KeepAwakeEndReason::appQuit, "appQuit"},
    {KeepAwakeEndReason::moduleOff, "moduleOff"},
    {KeepAwakeEndReason::trigger, "trigger"},
}};

} // namespace

QString rawValue(KeepAwakeEndReason reason) {
    for (const auto& [value, raw] : rawValues)
        if (value == reason) return QString::fromLatin1(raw);
    return {};
}

std::optional<KeepAwakeEndReason> keepAwakeEndReason(const QString& raw) {
    for (const auto& [value, name] : rawValues)
        if (raw == QLatin1String(name)) return value;
    return std::nullopt;
}

QString KeepAwakeEnding::explanation() const {
    switch (reason) {
    case KeepAwakeEndReason::manual:
        // A manual stop needs no explanation, so callers must expect an empty string.
        return {};
    case KeepAwakeEndReason::timer:
        return T("The session ended because the timer you set ran out.");
    case KeepAwakeEndReason::lowBattery: {
        // The percent sign belongs to the level, so the text's key holds no doubled percent.
        const QString level =
            batteryLevel ? QString::number(*batteryLevel) + QStringLiteral(" %") : T("low battery");
        return T("The session stopped on its own when the battery dropped to %@. If your lid was closed, "
                 "your computer went to sleep right then.",
                 level);
    }
    case KeepAwakeEndReason::appQuit:
        return T("The session stopped because Kuvo Control quit.");
    case KeepAwakeEndReason::moduleOff:
        return T("The session stopped because you turned the Keep awake module off.");
    case KeepAwakeEndReason::trigger:
        return T("The session stopped because the condition that started it — charger or external display — "
                 "no longer holds.");
    }
    // Reached only by a value outside the enum, as each reason returns above.
    return {};
}

QByteArray KeepAwakeEnding::encoded() const {
    Json object = Json::object();
    object["reason"] = rawValue(reason).toStdString();
    // Without a level the key is left out rather than written as null; decoding accepts either.
    if (batteryLevel) object["batteryLevel"] = *batteryLevel;
    object["at"] = ReferenceDate::seconds(at);
    return QByteArray::fromStdString(object.dump());
}

std::optional<KeepAwakeEnding> KeepAwakeEnding::decoded(const QByteArray& json) {
    // The last argument turns exceptions off: text that does not parse gives a discarded value,
    // which is not an object and so ends in the next line.
    const Json object = Json::parse(json.constBegin(), json.constEnd(), nullptr, false);
    if (!object.is_object()) return std::nullopt;
    const auto reason = object.find("reason");
    const auto at = object.find("at");
    // The types are checked before any `get`, which would throw on a mismatch.
    if (reason == object.end() || !reason->is_string() || at == object.end() || !at->is_number())
        return std::nullopt;
    const auto parsedReason = keepAwakeEndReason(QString::fromStdString(reason->get<std::string>()));
    if (!parsedReason) return std::nullopt;
    // Beyond a few thousand years the microseconds would not fit: damaged data.
    if (const double seconds = at->get<double>(); !std::isfinite(seconds) || std::abs(seconds) > 1e11)
        return std::nullopt;
    KeepAwakeEnding ending;
    ending.reason = *parsedReason;
    // Comes after the range check because of the size: 1e11 seconds are 1e17 microseconds, well
    // inside the 9.2e18 a signed 64-bit count can hold.
    ending.at =
        std::chrono::time_point_cast<std::chrono::microseconds>(ReferenceDate::toTime(at->get<double>()));
    if (const auto level = object.find("batteryLevel"); level != object.end() && !level->is_null()) {
        // A level that is present but not a whole number, such as 49.5 or "49", rejects the whole
        // record instead of being dropped.
        if (!level->is_number_integer()) return std::nullopt;
        ending.batteryLevel = level->get<int>();
    }
    return ending;
}

} // namespace kuvo
