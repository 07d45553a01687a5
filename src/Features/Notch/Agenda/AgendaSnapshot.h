#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>
#include <optional>
#include <string_view>
#include <vector>

namespace kuvo {

// What the sibling calendar application publishes about the user's day, read from its snapshot file.
// This program only reads the file, never writes it.
struct AgendaSnapshot {
    struct Event {
        QString id;
        QString title;
        QDateTime start;
        QDateTime end; // not necessarily after the start
        bool isAllDay = false;
        QString colorHex;
        std::optional<QString> location;
        std::optional<QUrl> meetingURL;
    };

    // A file refused for its size before it is read.
    struct TooLarge {
        qint64 bytes = 0;
        QString description() const;
    };

    // 4 MiB; a file of exactly this size is still read.
    static constexpr qint64 sizeLimit = 4'194'304;
    static constexpr const char* agendaBundleId = "com.kelvorand.kuvo.agenda";

    qint64 version = 1;
    QDateTime generatedAt;
    std::vector<Event> events;
    std::optional<QStringList> links;

    // The folder the sibling application writes into, and the file in it.
    static QString folder();
    static QString filePath();

    // None for anything but a JSON object of the format (version 1), without saying why.
    static std::optional<AgendaSnapshot> decode(std::string_view bytes);
    // Whether the snapshot describes the day of `now`: from the start of the day of `generatedAt` in
    // `zone` up to two calendar days later, so a day of 23 or 25 hours counts as one.
    bool covers(const QDateTime& now, const QTimeZone& zone) const;
    // "#3499ff" and the like; none for anything that is not six hexadecimal digits.
    static std::optional<QColor> color(const QString& hex);
};

} // namespace kuvo
