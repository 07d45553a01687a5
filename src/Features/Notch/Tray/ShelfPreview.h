#pragma once

#include "Platform/SerialWorkQueue.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace kuvo {

// A small preview of the tray's files: an image drawn to fit, the start of a text file, or the file's
// icon and name for anything else, read off the main thread. Left and right page through the files,
// Escape closes.
class ShelfPreview : public QWidget {
    Q_OBJECT
public:
    enum class Kind { image, text, other };
    // Read no more than this of a text file, nor an image above this size.
    static constexpr qint64 textLimit = 64 * 1024;
    static constexpr qint64 imageLimit = 64 * 1024 * 1024;

    // Files are read by `runner` (a worker of its own when empty); tests read them at once.
    explicit ShelfPreview(QWidget* parent = nullptr, SerialWorkQueue::Runner runner = {});

    // Starts on `selected`, the first file when it is not among `urls`.
    void show(const QList<QUrl>& urls, const QUrl& selected);
    int index() const { return index_; }
    Kind kind() const { return kind_; }
    const QList<QUrl>& items() const { return items_; }
    void step(int by);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();

    QList<QUrl> items_;
    int index_ = 0;
    Kind kind_ = Kind::other;
    QImage image_;
    QString text_;
    quint64 loads_ = 0;
    SerialWorkQueue reader_; // last: gone first, so no reading comes back to the rest
};

} // namespace kuvo
