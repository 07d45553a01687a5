#pragma once

#include <QList>
#include <QUrl>

class QMimeData;

namespace kuvo {

// The files of a drop: the local file URLs with an absolute path, in the order given. Links, other
// schemes and relative references are skipped, so they never become tray entries or files to send.
namespace DroppedFiles {
bool hasFiles(const QMimeData& data);
QList<QUrl> fileUrls(const QMimeData& data);
QList<QUrl> fileUrls(const QList<QUrl>& urls);
} // namespace DroppedFiles

} // namespace kuvo
