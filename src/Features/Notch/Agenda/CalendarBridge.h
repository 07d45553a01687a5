#pragma once

#include "Features/Notch/Agenda/CalendarEvent.h"

#include <functional>

namespace kuvo {

// The one bridge to the calendar application's snapshot, shared by every panel. This one reads no
// snapshot yet, so it never reminds; it keeps the state the notch module sets.
class CalendarBridge {
public:
    bool reminderEnabled = true;
    // Called on the main thread when a reminder falls due.
    std::function<void(const CalendarEvent&)> onReminder;

    // Replaces the pending reminder; none is due while nothing is read.
    void scheduleReminder() {}
    void start() { running_ = true; }
    void stop() { running_ = false; }
    bool isRunning() const { return running_; }

private:
    bool running_ = false;
};

} // namespace kuvo
