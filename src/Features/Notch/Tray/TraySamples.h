#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace kuvo {

// The tray's sample files for the notch pictures: three empty files in a folder of their own under the
// system's temporary folder, named by their translated names.
namespace TraySamples {

struct Files {
    QString root; // delete it when the pictures are done
    QList<QUrl> urls;
};

Files make(const QString& temporaryFolder);
// A translated name used as it is, or its English form when it could leave the folder: empty, "." or
// "..", or holding a "/" or a NUL.
QString safeName(const QString& translated, const QString& english);

} // namespace TraySamples
} // namespace kuvo
