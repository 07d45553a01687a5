/*
 * Adds today's battery capacity to the stored history, using a report function handed in by the
 * owner. The remembered day saves reading the report again within a run, while the history's own
 * check of its last entry prevents a second entry after a restart on the same day.
 */
#include "Features/Performance/BatteryHistoryRecorder.h"

#include "Features/Performance/BatteryHistory.h"
#include "Platform/Clock.h"

namespace kuvo {

namespace {
BatteryHistoryRecorder* sharedRecorder = nullptr;
} // namespace

BatteryHistoryRecorder::BatteryHistoryRecorder(Defaults& defaults, const Clock& clock, ReadReport readReport)
    : defaults_(defaults), clock_(clock), readReport_(std::move(readReport)) {}

BatteryHistoryRecorder* BatteryHistoryRecorder::shared() {
    return sharedRecorder;
}

void BatteryHistoryRecorder::setShared(BatteryHistoryRecorder* recorder) {
    sharedRecorder = recorder;
}

void BatteryHistoryRecorder::recordToday() {
    const QString today = BatteryHistory::dayString(clock_.now());
    if (recordedDay_ == today) return;
    const auto report = readReport_ ? readReport_() : std::nullopt;
    if (!report || !report->currentCapacity) return;
    // Set once a capacity is in hand, even if record() then refuses it, so later calls today stop
    // at the comparison above.
    recordedDay_ = today;
    BatteryHistory history = BatteryHistory::load(defaults_);
    if (history.record(today, *report->currentCapacity, report->cycleCount)) history.save(defaults_);
}

} // namespace kuvo
