#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

namespace kuvo {

// One of today's events in the sibling calendar application.
struct CalendarEvent {
    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    QColor color;
    // Only a link the meeting rules let open.
    std::optional<QUrl> meetingURL;

    bool operator==(const CalendarEvent&) const = default;

    // The colour of an event whose calendar gives none.
    static QColor systemBlue() { return QColor(10, 132, 255); }
};

} // namespace kuvo
