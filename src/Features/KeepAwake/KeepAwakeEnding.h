#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace kuvo {

// Why a keep-awake session ended. The raw values are the stored form.
enum class KeepAwakeEndReason { manual, timer, lowBattery, appQuit, moduleOff, trigger };

QString rawValue(KeepAwakeEndReason reason);
std::optional<KeepAwakeEndReason> keepAwakeEndReason(const QString& raw);

// How and when the last session ended when the user did not stop it. Stored as JSON text under
// "keepawake.lastEnding" so the next launch can still tell the user why the machine may have slept.
struct KeepAwakeEnding {
    // Microseconds survive the stored seconds exactly, so a record reads back equal to itself.
    using Time = std::chrono::sys_time<std::chrono::microseconds>;

    static constexpr const char* settingsKey = "keepawake.lastEnding";

    KeepAwakeEndReason reason = KeepAwakeEndReason::manual;
    std::optional<int> batteryLevel; // only for lowBattery endings
    Time at{};

    bool operator==(const KeepAwakeEnding&) const = default;

    // The sentence shown to the user, in the interface language.
    QString explanation() const;

    // {"reason": ..., "batteryLevel": ... (only when present), "at": seconds since 2001-01-01 UTC}.
    QByteArray encoded() const;
    // None for damaged text, a missing reason or date, or a reason that is none of the six.
    static std::optional<KeepAwakeEnding> decoded(const QByteArray& json);
};

} // namespace kuvo
