/*
 * Gathers the values the battery section shows and signals when they change. The report and the
 * trend are read directly in start(), while the health job runs on another thread and posts its
 * answer back to the main thread. After that only the report is kept current, through the
 * power-source signal.
 */
#include "Features/Performance/BatteryPanel.h"

#include "Platform/PowerSources.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace kuvo {

BatteryPanel::BatteryPanel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

BatteryPanel::~BatteryPanel() {
    stop();
}

void BatteryPanel::start() {
    refresh();
    // Recorded before the trend is read, so that the trend can already include today's entry.
    if (services_.recordToday) services_.recordToday();
    if (services_.trend) {
        auto trend = services_.trend();
        if (trend != trend_) {
            trend_ = std::move(trend);
            Q_EMIT changed();
        }
    }
    if (services_.healthJob) {
        // The answer goes through the application object, which outlives any panel, and reaches this
        // panel only while it still exists.
        QPointer<BatteryPanel> self(this);
        auto work = [job = services_.healthJob(), self] {
            auto health = job();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, health = std::move(health)] {
                    // Checked inside the queued call, on the main thread, so the panel cannot go
                    // away between the check and its use.
                    if (!self) return;
                    self->health_ = health;
                    Q_EMIT self->changed();
                },
                Qt::QueuedConnection);
        };
        if (services_.runInBackground)
            services_.runInBackground(std::move(work));
        else
            QThreadPool::globalInstance()->start(std::move(work));
    }
    // Without this guard a second start() would connect again and each power change would refresh
    // twice.
    if (!following_)
        following_ = connect(&services_.power, &PowerSources::changed, this, &BatteryPanel::refresh);
}

void BatteryPanel::stop() {
    disconnect(following_);
    // Cleared because isStarted() and the guard in start() both read it. A health answer still on
    // its way arrives even after a stop.
    following_ = {};
}

void BatteryPanel::refresh() {
    auto report = services_.readReport ? services_.readReport() : std::nullopt;
    if (report == report_) return;
    report_ = std::move(report);
    Q_EMIT changed();
}

} // namespace kuvo
