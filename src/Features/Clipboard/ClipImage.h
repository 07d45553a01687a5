#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <memory>
#include <optional>

namespace kuvo {

// The picture of an image entry. A captured image holds its pixels; a loaded one holds its encoded bytes
// and decodes them the first time the pixels are asked for, so reading a history costs no decoding.
// Copies share one picture; its size is known without decoding. Safe to copy and read from any thread.
class ClipImage {
public:
    ClipImage();
    ClipImage(QImage image); // implicit: a captured image is a picture
    // Encoded bytes whose header reads as an image of `format` (any format when empty); nothing when the
    // bytes do not start an image of a positive size.
    static std::optional<ClipImage> fromEncoded(QByteArray data, const QByteArray& format = {});

    bool isNull() const;
    // In pixels, without decoding.
    QSize size() const;
    int width() const { return size().width(); }
    int height() const { return size().height(); }
    qreal devicePixelRatio() const;
    // The pixels, decoded on first use and kept; a null image when the bytes turn out damaged.
    QImage image() const;
    bool isDecoded() const;
    // The picture scaled down to fill a `side` × `side` square (aspect kept, the overflow left for the
    // caller to crop), made once and kept. Without `mayTakeLong`, nothing unless it is ready or quick to
    // make (a small picture already decoded): a caller on the main thread asks so and has a worker make it.
    std::optional<QImage> thumbnail(int side, bool mayTakeLong) const;
    // PNG bytes: the loaded bytes as they are when they are PNG, otherwise the pixels encoded.
    std::optional<QByteArray> png() const;

    // The same picture (copies of one capture or one load), never equal by pixels.
    friend bool operator==(const ClipImage& a, const ClipImage& b) { return a.picture_ == b.picture_; }

private:
    struct Picture;
    std::shared_ptr<Picture> picture_;
};

} // namespace kuvo
