#pragma once

#include "Platform/Pasteboard.h"

#include <QThread>

namespace kuvo {

// The CLIPBOARD selection. The count moves on each owner change Qt reports (through XFixes) and on our
// own writes, which go through QClipboard. Reads run on a thread of their own with a connection of their
// own (XSelectionReader), one after the other, and answer on the main thread.
class X11Pasteboard final : public Pasteboard {
    Q_OBJECT
public:
    explicit X11Pasteboard(QObject* parent = nullptr);
    ~X11Pasteboard() override;

    qint64 changeCount() const override { return count_; }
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
    void bump();
    void readOnWorker(bool textOnly, std::function<void(PasteboardContent)> done);

    QThread thread_;
    QObject* worker_ = nullptr; // lives on thread_
    qint64 count_ = 1;
    bool writing_ = false;
};

} // namespace kuvo
