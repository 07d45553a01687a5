#pragma once

#include "Core/StatusMenuEntry.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

namespace kuvo {

class KeepAwakeFeature;

// What keep awake puts into the status menus, and the short time texts it shares with its page.
namespace KeepAwakeMenu {

// A clock time chosen this close ahead, or closer, starts nothing.
inline constexpr qint64 shortestUntil = 30; // seconds

// Hours and minutes, abbreviated in the interface language ("1h 25m", "1 h 25 min"); at least one minute.
QString abbreviatedDuration(qint64 seconds);
// "Active · 1h 25m left" with at least one minute, or "Active · no limit".
QString statusText(const std::optional<std::chrono::system_clock::time_point>& deadline,
                   std::chrono::system_clock::time_point now);
// The 12 whole hours offered by "Keep awake until…", starting at the next full hour after `now`.
std::vector<QDateTime> clockTimes(const QDateTime& now);

// The header, then the running session with its end, or the ways to start one.
StatusMenuEntries section(KeepAwakeFeature& feature);

} // namespace KeepAwakeMenu

} // namespace kuvo
