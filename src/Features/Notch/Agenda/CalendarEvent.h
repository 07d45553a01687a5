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
    std::optional<QUrl> meetingURL;
};

} // namespace kuvo
