#pragma once

#include "Features/Performance/BatteryReport.h"

#include <QString>
#include <functional>
#include <optional>

namespace kuvo {

class Clock;
class Defaults;

// Records today's battery reading at most once a day per run: at launch, from the alert check and when
// the battery section opens. One for the whole run; main thread.
class BatteryHistoryRecorder {
public:
    using ReadReport = std::function<std::optional<BatteryReport>()>;

    BatteryHistoryRecorder(Defaults& defaults, const Clock& clock, ReadReport readReport);

    // The program's recorder. The composition root (or a test) sets what it returns; none before that.
    static BatteryHistoryRecorder* shared();
    static void setShared(BatteryHistoryRecorder* recorder);

    // Reads the report unless today is already done; a day without a capacity reading is tried again on
    // the next call. Stores only when the history gained an entry.
    void recordToday();
    const std::optional<QString>& recordedDay() const { return recordedDay_; }

private:
    Defaults& defaults_;
    const Clock& clock_;
    ReadReport readReport_;
    std::optional<QString> recordedDay_;
};

} // namespace kuvo
