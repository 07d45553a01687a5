#pragma once

#include "Platform/Linux/XEventRouter.h"
#include "Platform/Pasteboard.h"

#include <QThread>
#include <memory>

class QMimeData;

namespace kuvo {

class XConnection;

// The CLIPBOARD selection. The X server announces each new owner (XFixes, on the shared connection): the
// count moves and `changed` comes for every owner but our own windows, whose writes go through QClipboard
// and move the count as they are made. Reads run on a thread of their own with a connection of their own
// (XSelectionReader), one after the other, and answer on the main thread. Without XFixes nothing is
// announced and the count moves on our writes only.
class X11Pasteboard final : public Pasteboard {
    Q_OBJECT
public:
    explicit X11Pasteboard(std::shared_ptr<XConnection> x, QObject* parent = nullptr);
    ~X11Pasteboard() override;

    qint64 changeCount() const override { return count_; }
    bool announcesChanges() const override { return owners_.isActive(); }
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
    void ownerChanged(const xcb_generic_event_t& event);
    // Gives the clipboard to `data` (owned from here on) and moves the count.
    void write(QMimeData* data);
    void readOnWorker(bool textOnly, std::function<void(PasteboardContent)> done);

    std::shared_ptr<XConnection> x_;
    xcb_atom_t clipboard_ = XCB_NONE;
    // The toolkit's connection's share of window ids: its clipboard window is among them.
    std::uint32_t toolkitBase_ = 0;
    std::uint32_t toolkitMask_ = 0;
    XSubscription owners_;
    QThread thread_;
    QObject* worker_ = nullptr; // lives on thread_
    qint64 count_ = 1;
};

} // namespace kuvo
