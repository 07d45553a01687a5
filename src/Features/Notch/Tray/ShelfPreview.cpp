/*
 * Pages through a list of files and shows each as a picture, text or an icon. show and step choose
 * the index and call load, which falls back to the icon, hands the reading to reader_ and takes
 * the result over when it arrives. The reading works on a copy of the path and touches no member.
 * paintEvent draws whatever kind_, image_ and text_ hold at that moment.
 */
#include "Features/Notch/Tray/ShelfPreview.h"

#include "KuvoKit/KuvoTheme.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeDatabase>
#include <QPainter>

namespace kuvo {

ShelfPreview::ShelfPreview(QWidget* parent, SerialWorkQueue::Runner runner)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), reader_(*this, std::move(runner)) {
    setWindowTitle(QStringLiteral("Kuvo Control"));
    // Closing only hides the window, so the same object can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(520, 420);
}

void ShelfPreview::show(const QList<QUrl>& urls, const QUrl& selected) {
    items_ = urls;
    // indexOf gives -1 for an absent URL, which becomes 0. An empty list has index 0 too, so
    // items_ must be checked before it is indexed.
    index_ = std::max<int>(0, static_cast<int>(urls.indexOf(selected)));
    load();
    // Qualified because the show declared in this class hides the base's.
    QWidget::show();
    raise();
    activateWindow();
}

void ShelfPreview::step(int by) {
    if (items_.isEmpty()) return;
    // Adding the size keeps the remainder from going negative and wraps at both ends: with 3
    // files, -1 from index 0 gives 2, and +1 from index 2 gives 0.
    index_ = static_cast<int>((index_ + by + items_.size()) % items_.size());
    load();
}

namespace {

// The result of one reading. It starts as `other`, so whatever fails on the way ends as the icon.
struct ShelfContent {
    ShelfPreview::Kind kind = ShelfPreview::Kind::other;
    QImage image;
    QString text;
};

// Off the main thread: a large picture takes a while to decode.
ShelfContent shelfContent(const QString& path) {
    ShelfContent content;
    const QFileInfo info(path);
    // Regular files only: a FIFO or a device in the tray must not hang the preview.
    if (!info.isFile()) return content;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    // An image above the limit goes on to the text test, and shows as the icon unless its type
    // derives from plain text.
    if (type.name().startsWith(u"image/") && info.size() <= ShelfPreview::imageLimit) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // Asked for before decoding, because a small compressed file can hold a huge picture. The
        // limit is 67,108,864 pixels, so 8192 by 8192 just passes; the cast keeps the product from
        // overflowing an int.
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() <= 64LL * 1024 * 1024) {
            content.image = reader.read();
            if (!content.image.isNull()) content.kind = ShelfPreview::Kind::image;
        }
    } else if (type.inherits(QStringLiteral("text/plain"))) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            // The limit counts bytes, so the cut may fall inside a character, which then shows as
            // a replacement character.
            content.text = QString::fromUtf8(file.read(ShelfPreview::textLimit));
            content.kind = ShelfPreview::Kind::text;
        }
    }
    return content;
}

} // namespace

void ShelfPreview::load() {
    kind_ = Kind::other;
    image_ = QImage();
    text_.clear();
    // Counted up before the check for an empty list, so that a reading still under way is outdated
    // in that case too.
    const quint64 ticket = ++loads_;
    if (items_.isEmpty()) return update();
    const QString path = items_[index_].toLocalFile();
    setWindowTitle(QFileInfo(path).fileName());
    // Shows the icon and name at once, while the reading goes on.
    update();
    reader_.run([path] { return shelfContent(path); },
                [this, ticket](ShelfContent content) {
                    if (ticket != loads_) return; // the user paged on meanwhile
                    kind_ = content.kind;
                    image_ = std::move(content.image);
                    text_ = std::move(content.text);
                    update();
                });
}

void ShelfPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QColor(30, 30, 32));
    // The larger margin at the bottom leaves room for the caption, which starts 30 above the edge.
    const QRectF area = QRectF(rect()).adjusted(16, 16, -16, -36);
    const QString path = items_.isEmpty() ? QString() : items_[index_].toLocalFile();
    switch (kind_) {
    case Kind::image: {
        const QSizeF fitted = QSizeF(image_.size()).scaled(area.size(), Qt::KeepAspectRatio);
        // Shrinks but never enlarges. In an area of 488 by 368, a picture of 1000 by 500 is drawn
        // at 488 by 244, while one of 100 by 50 keeps its size.
        const QSizeF shown = image_.width() <= fitted.width() ? QSizeF(image_.size()) : fitted;
        painter.drawImage(QRectF(area.center() - QPointF(shown.width() / 2, shown.height() / 2), shown),
                          image_);
        break;
    }
    case Kind::text:
        painter.setPen(QColor(235, 235, 235));
        painter.setFont(QFont(QStringLiteral("monospace"), 10));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
        break;
    case Kind::other: {
        const QIcon icon = QFileIconProvider().icon(QFileInfo(path));
        icon.paint(&painter, QRectF(area.center().x() - 48, area.center().y() - 64, 96, 96).toRect());
        painter.setPen(Qt::white);
        painter.setFont(kuvoFont(13, QFont::DemiBold));
        painter.drawText(QRectF(area.left(), area.center().y() + 44, area.width(), 24), Qt::AlignCenter,
                         QFileInfo(path).fileName());
        break;
    }
    }
    painter.setPen(QColor(255, 255, 255, 140));
    painter.setFont(kuvoFont(11));
    if (!items_.isEmpty())
        painter.drawText(QRectF(0, height() - 30, width(), 24), Qt::AlignCenter,
                         QStringLiteral("%1 / %2 · %3")
                             .arg(index_ + 1)
                             .arg(items_.size())
                             .arg(QFileInfo(path).fileName()));
}

void ShelfPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Space:
        step(1);
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace kuvo
