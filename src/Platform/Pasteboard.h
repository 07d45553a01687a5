#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace kuvo {

// An image as its owner offered it: encoded bytes and their type ("image/png").
struct PasteboardImage {
    QByteArray data;
    QByteArray mimeType;
};

// What the clipboard held at one read. Each part is empty when it is not offered, is not readable or went
// past its bound.
struct PasteboardContent {
    // The offered types (MIME types and the owner's other target names).
    QStringList types;
    // The file URLs offered as a URI list; only local files, in their order.
    QList<QUrl> files;
    std::optional<QString> text;
    // The text went past the read bound and is its first part only.
    bool textCut = false;
    std::optional<PasteboardImage> image;
};

// The general clipboard. `changeCount` is our own counter: it moves on every change of owner and on each
// of our own writes, and never otherwise, so reading it costs nothing. Where the platform announces new
// owners, each owner that is not us is read off the main thread as it comes and given by `copied`, so a
// copy replaced at once, or made while the main thread is busy, is still seen; elsewhere the count must be
// polled. Reads are asynchronous and bounded in time and size, so
// an owner that never answers or sends too much never blocks the caller; the answer arrives on the main
// thread. Writes take the clipboard at once.
class Pasteboard : public QObject {
    Q_OBJECT
public:
    // Text beyond this many bytes is not read.
    static constexpr qsizetype maxTextBytes = 4 * 1024 * 1024;
    // An image beyond this many encoded bytes is not read.
    static constexpr qsizetype maxImageBytes = 64 * 1024 * 1024;

    using QObject::QObject;
    virtual qint64 changeCount() const = 0;
    // Whether `copied` comes for every other owner; otherwise the count must be polled.
    virtual bool announcesChanges() const = 0;
    virtual void read(std::function<void(PasteboardContent)> done) = 0;
    // The plain text alone, bounded the same way.
    virtual void readText(std::function<void(std::optional<QString>)> done) = 0;

    // Each replaces the whole content.
    virtual void writeText(const QString& text) = 0;
    virtual void writeImage(const QImage& image) = 0;
    virtual void writeFiles(const QList<QUrl>& files) = 0;
    // An image already encoded as PNG, offered as "image/png"; "image/tiff" is made from it only when a
    // reader asks for it.
    virtual void writePng(const QByteArray& png) = 0;
    // The primary selection, which some terminals paste with Shift+Insert. The clipboard and the count
    // are left alone.
    virtual void writeSelectionText(const QString& text) = 0;

Q_SIGNALS:
    // Another owner took the clipboard, offering `content` (read as the owner came): the count moved. Not for
    // our own writes.
    void copied(const kuvo::PasteboardContent& content);
};

} // namespace kuvo
