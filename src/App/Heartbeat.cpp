/*
 * Detects a blocked main thread by measuring the monotonic time between timer ticks.
 */
#include "App/Heartbeat.h"

#include "Platform/Clock.h"

#include <QLoggingCategory>

namespace kuvo {

Q_LOGGING_CATEGORY(lcHeartbeat, "com.kelvorand.kuvo.control.heartbeat")

Heartbeat::Heartbeat(const Clock& clock, Scheduler& scheduler, Sink sink)
    : clock_(clock), scheduler_(scheduler), sink_(std::move(sink)) {
    if (!sink_) sink_ = [](const QString& line) { qCWarning(lcHeartbeat).noquote() << line; };
}

void Heartbeat::start() {
    // Set before the timer starts, so the first tick measures from here.
    last_ = clock_.monotonicNow();
    timer_ = scheduler_.every(tick, [this] {
        const auto now = clock_.monotonicNow();
        const double gap = std::chrono::duration<double, std::milli>(now - last_).count();
        // A tick 95 ms after the last one logs 95; one after exactly 60 ms logs nothing.
        if (gap > stallMilliseconds)
            sink_(QStringLiteral("Kuvo Control: hilo principal parado %1 ms").arg(gap, 0, 'f', 0));
        last_ = now;
    });
}

} // namespace kuvo
