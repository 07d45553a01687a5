/*
 * Reduces the URLs of a drop to files by the tray's own rule, ShelfStore::pathOf, and rebuilds
 * each URL from its plain path.
 */
#include "Features/Notch/Tray/DroppedFiles.h"

#include "Features/Notch/Tray/ShelfStore.h"

#include <QMimeData>

namespace kuvo::DroppedFiles {

bool hasFiles(const QMimeData& data) {
    // Accepts links too; fileUrls drops them later.
    return data.hasUrls();
}

QList<QUrl> fileUrls(const QList<QUrl>& urls) {
    QList<QUrl> result;
    for (const QUrl& url : urls)
        if (const auto path = ShelfStore::pathOf(url)) result << QUrl::fromLocalFile(*path);
    return result;
}

QList<QUrl> fileUrls(const QMimeData& data) {
    return fileUrls(data.urls());
}

} // namespace kuvo::DroppedFiles
