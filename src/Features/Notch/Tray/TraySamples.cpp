/*
 * Creates a uniquely named folder of empty sample files and returns their URLs together with the
 * folder to delete.
 */
#include "Features/Notch/Tray/TraySamples.h"

#include "Support/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace kuvo::TraySamples {

QString safeName(const QString& translated, const QString& english) {
    // A translation such as "a/b.png" would name a file in another folder, so the English name
    // replaces it.
    const bool leaves = translated.isEmpty() || translated == u"." || translated == u".." ||
                        translated.contains(u'/') || translated.contains(QChar(0));
    return leaves ? english : translated;
}

Files make(const QString& temporaryFolder) {
    Files files;
    files.root = QDir(temporaryFolder)
                     .filePath(QStringLiteral("vezazezudod-snapshots-") +
                               QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString tray = QDir(files.root).filePath(safeName(T("tray"), QStringLiteral("tray")));
    // Creates the root folder on the way.
    QDir().mkpath(tray);
    for (const char* english : {"Quarterly report.pdf", "Cover.png", "Meeting notes.txt"}) {
        const QString path = QDir(tray).filePath(safeName(T(english), QString::fromUtf8(english)));
        // Two names may translate alike; the second then reuses the existing file, and its URL is
        // listed twice.
        if (!QFileInfo::exists(path)) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.close();
        }
        files.urls << QUrl::fromLocalFile(path);
    }
    return files;
}

} // namespace kuvo::TraySamples
