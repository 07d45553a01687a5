#pragma once

#include "Platform/Pasteboard.h"

#include <QThread>
#include <memory>

class QMimeData;

namespace kuvo {

// The CLIPBOARD selection. Reads run on a thread of their own with a connection of their own
// (XSelectionReader), one after the other, and answer on the main thread. That thread also follows the
// server's notices of each new owner (XFixes) and reads every owner but our own windows as it comes, so a
// copy is read even while the main thread is busy; our writes go through QClipboard and move the count as
// they are made. Without XFixes nothing is announced and the count moves on our writes only.
class X11Pasteboard final : public Pasteboard {
    Q_OBJECT
public:
    explicit X11Pasteboard(QObject* parent = nullptr);
    ~X11Pasteboard() override;

    qint64 changeCount() const override { return count_; }
    bool announcesChanges() const override { return following_; }
    void read(std::function<void(PasteboardContent)> done) override;
    void readText(std::function<void(std::optional<QString>)> done) override;
    void writeText(const QString& text) override;
    void writeImage(const QImage& image) override;
    void writeFiles(const QList<QUrl>& files) override;
    void writePng(const QByteArray& png) override;
    void writeSelectionText(const QString& text) override;

    // The file URLs of a URI list, only when every entry is a local file; anything else gives none.
    static QList<QUrl> fileUrls(const QByteArray& uriList);

private:
    void copiedOnWorker(const PasteboardContent& content);
    // Gives the clipboard to `data` (owned from here on) and moves the count.
    void write(QMimeData* data);
    void readOnWorker(bool textOnly, std::function<void(PasteboardContent)> done);

    bool following_ = false;
    QThread thread_;
    QObject* worker_ = nullptr; // lives on thread_
    qint64 count_ = 1;
};

} // namespace kuvo
