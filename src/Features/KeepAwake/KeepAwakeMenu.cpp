/*
 * Builds the keep-awake block of a status menu from the feature's state at the moment of the call.
 * A running session yields its status and a way to end it; otherwise the entries offer an
 * open-ended start, fixed durations and a list of clock times. The actions call activate() or
 * deactivate() on the feature later, so it has to outlive the menu.
 */
#include "Features/KeepAwake/KeepAwakeMenu.h"

#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Platform/Clock.h"
#include "Support/DurationText.h"
#include "Support/Localization.h"
#include "Support/Text.h"

#include <algorithm>

namespace kuvo::KeepAwakeMenu {

namespace {

constexpr int kClockTimes = 12;

struct Duration {
    const char* title;
    int minutes;
};
constexpr Duration kDurations[] = {{"15 minutes", 15}, {"30 minutes", 30}, {"1 hour", 60},
                                   {"2 hours", 120},   {"4 hours", 240},   {"8 hours", 480}};

QDateTime toDateTime(std::chrono::system_clock::time_point time) {
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

} // namespace

QString abbreviatedDuration(qint64 seconds) {
    // Raising the value to 60 also covers the negative count of a deadline that has just passed.
    return DurationText::abbreviated(std::max<qint64>(seconds, 60), Localization::current());
}

QString statusText(const std::optional<std::chrono::system_clock::time_point>& deadline,
                   std::chrono::system_clock::time_point now) {
    if (!deadline) return T("Active · no limit");
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(*deadline - now).count();
    return T("Active · %@ left", abbreviatedDuration(left));
}

std::vector<QDateTime> clockTimes(const QDateTime& now) {
    // The next date whose minute is 0, strictly after now.
    const QDateTime local = now.toLocalTime();
    QDateTime first(local.date(), QTime(local.time().hour(), 0));
    // 14:20 is cut to 14:00 and becomes 15:00, while 15:00 exactly becomes 16:00, so the current
    // hour is not offered.
    first = first.addSecs(3600);
    // When the local date and hour form no valid time, the list starts an hour from now and keeps
    // the present minutes.
    if (!first.isValid()) first = now.addSecs(3600);
    std::vector<QDateTime> times;
    for (int i = 0; i < kClockTimes; ++i)
        times.push_back(first.addSecs(3600LL * i));
    return times;
}

StatusMenuEntries section(KeepAwakeFeature& feature) {
    using E = StatusMenuEntry;
    KeepAwakeFeature* const module = &feature;
    const auto now = feature.clock().now();
    StatusMenuEntries entries{E::header(T("Keep awake"))};
    if (feature.isActive()) {
        entries.push_back(E::note(statusText(feature.deadline(), now), QStringLiteral("circle.fill")));
        entries.push_back(
            E::command(T("Turn off"), [module] { module->deactivate(KeepAwakeEndReason::manual); }));
        return entries;
    }
    entries.push_back(E::command(T("Keep awake indefinitely"), [module] { module->activate(); }));
    StatusMenuEntries durations;
    for (const Duration& duration : kDurations)
        durations.push_back(E::command(
            T(duration.title), [module, minutes = duration.minutes] { module->activate(minutes * 60.0); }));
    entries.push_back(E::submenu(T("Keep awake for"), std::move(durations)));
    StatusMenuEntries until;
    for (const QDateTime& time : clockTimes(toDateTime(now)))
        until.push_back(E::command(time.toLocalTime().toString(QStringLiteral("HH:mm")), [module, time] {
            // Counted when the entry is chosen, as the menu may have stood open: 15:00 picked at
            // 14:20 gives 2400 seconds, but at 14:59:40 just 20, which starts nothing.
            const qint64 seconds = toDateTime(module->clock().now()).secsTo(time);
            if (seconds > shortestUntil) module->activate(static_cast<double>(seconds));
        }));
    entries.push_back(E::submenu(T("Keep awake until…"), std::move(until)));
    return entries;
}

} // namespace kuvo::KeepAwakeMenu
