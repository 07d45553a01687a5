#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace kuvo {

// A small preview of the tray's files: an image drawn to fit, the start of a text file, or the file's
// icon and name for anything else. Left and right page through the files, Escape closes.
class ShelfPreview : public QWidget {
    Q_OBJECT
public:
    enum class Kind { image, text, other };
    // Read no more than this of a text file, nor an image above this size.
    static constexpr qint64 textLimit = 64 * 1024;
    static constexpr qint64 imageLimit = 64 * 1024 * 1024;

    explicit ShelfPreview(QWidget* parent = nullptr);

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
};

} // namespace kuvo
