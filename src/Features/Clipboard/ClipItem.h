#pragma once

#include "Features/Clipboard/ClipImage.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <chrono>
#include <variant>

namespace kuvo {

// One history entry. Entries are equal when their ids are equal, whatever else differs.
struct ClipItem {
    using Content = std::variant<QString, ClipImage, QList<QUrl>>;
    using Time = std::chrono::system_clock::time_point;

    QUuid id = QUuid::createUuid();
    Content content;
    Time date{};
    bool pinned = false;
    bool truncated = false;

    bool operator==(const ClipItem& other) const { return id == other.id; }

    const QString* textContent() const { return std::get_if<QString>(&content); }
    const ClipImage* imageContent() const { return std::get_if<ClipImage>(&content); }
    const QList<QUrl>* filesContent() const { return std::get_if<QList<QUrl>>(&content); }

    // The one-line description rows and search use.
    QString text() const;
    // Texts with equal strings or file lists with the same URLs in order; an image is never the same.
    static bool sameContent(const Content& a, const Content& b);
    // The canonical upper-case id text (36 characters).
    QString idText() const;
};

// Seconds since 2001-01-01T00:00:00Z, the stored form of dates.
double referenceSeconds(ClipItem::Time time);
ClipItem::Time fromReferenceSeconds(double seconds);

} // namespace kuvo
