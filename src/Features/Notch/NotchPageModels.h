#pragma once

#include <QString>

namespace kuvo {

// What the notch page edits of the countdown timer, whose model lives with the timer tab.
class NotchPageTimer {
public:
    enum class Length { work, rest, longRest, longEvery };

    virtual ~NotchPageTimer() = default;
    virtual int length(Length which) const = 0;
    virtual void setLength(Length which, int value) = 0;
    // The quick times joined by ", ".
    virtual QString presetsText() const = 0;
    // Keeps the previous quick times when the text holds no valid one.
    virtual void setPresetsText(const QString& text) = 0;
};

// What the notch page edits of the tray, whose store lives with the tray tab.
class NotchPageTray {
public:
    virtual ~NotchPageTray() = default;
    // 0 (until emptied), 1, 3 or 7.
    virtual int retentionDays() const = 0;
    // Stores the days and lets files older than that leave the tray at once.
    virtual void setRetentionDays(int days) = 0;
};

} // namespace kuvo
