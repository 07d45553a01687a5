#include "Features/Clipboard/ClipImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <mutex>

namespace kuvo {

struct ClipImage::Picture {
    QByteArray encoded; // empty for a captured image
    QByteArray format;  // of `encoded`; empty lets the reader tell
    QSize size;
    qreal ratio = 1.0;
    mutable std::mutex mutex;
    mutable std::optional<QImage> pixels; // the capture, or the first decoding (null when it failed)
    mutable std::optional<QImage> thumbnail;
    mutable int thumbnailSide = 0;
};

namespace {

QImage decode(const QByteArray& data, const QByteArray& format) {
    QByteArray bytes = data; // shares the data; the buffer only reads it
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    return reader.read();
}

// Bigger than the reader will ever allocate: decoding would fail, so the picture does not load.
bool beyondReaderLimit(QSize size) {
    const int limitMiB = QImageReader::allocationLimit();
    return limitMiB > 0 && qint64(size.width()) * size.height() * 4 > qint64(limitMiB) * 1024 * 1024;
}

} // namespace

ClipImage::ClipImage() = default;

ClipImage::ClipImage(QImage image) : picture_(std::make_shared<Picture>()) {
    picture_->size = image.size();
    picture_->ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    picture_->pixels = std::move(image);
}

std::optional<ClipImage> ClipImage::fromEncoded(QByteArray data, const QByteArray& format) {
    QSize size;
    QByteArray actualFormat;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        reader.setAutoDetectImageFormat(format.isEmpty());
        if (!reader.canRead()) return std::nullopt;
        size = reader.size(); // the header alone
        actualFormat = reader.format();
    }
    if (!size.isValid()) {
        // A format that cannot tell its size without decoding: decode now.
        QImage image = decode(data, actualFormat);
        if (image.isNull()) return std::nullopt;
        return ClipImage(std::move(image));
    }
    if (size.isEmpty() || beyondReaderLimit(size)) return std::nullopt;
    ClipImage result;
    result.picture_ = std::make_shared<Picture>();
    result.picture_->encoded = std::move(data);
    result.picture_->format = actualFormat.toLower();
    result.picture_->size = size;
    return result;
}

bool ClipImage::isNull() const {
    return !picture_ || picture_->size.isEmpty();
}

QSize ClipImage::size() const {
    return picture_ ? picture_->size : QSize();
}

qreal ClipImage::devicePixelRatio() const {
    return picture_ ? picture_->ratio : 1.0;
}

QImage ClipImage::image() const {
    if (!picture_) return {};
    std::lock_guard lock(picture_->mutex);
    if (!picture_->pixels) picture_->pixels = decode(picture_->encoded, picture_->format);
    return *picture_->pixels;
}

std::optional<QImage> ClipImage::thumbnail(int side, bool mayTakeLong) const {
    // A picture of this many pixels scales smoothly in a fraction of a frame.
    constexpr qint64 quickToScale = 250'000;
    if (!picture_) return QImage();
    std::optional<QImage> pixels;
    {
        std::lock_guard lock(picture_->mutex);
        if (picture_->thumbnail && picture_->thumbnailSide == side) return picture_->thumbnail;
        pixels = picture_->pixels;
    }
    if (!mayTakeLong && (!pixels || qint64(pixels->width()) * pixels->height() > quickToScale))
        return std::nullopt;
    if (!pixels) {
        // Outside the lock, so that asking without decoding never waits for it; the bytes never change.
        pixels = decode(picture_->encoded, picture_->format);
        std::lock_guard lock(picture_->mutex);
        if (!picture_->pixels) picture_->pixels = pixels;
    }
    QImage scaled = pixels->isNull() ? QImage()
                                     : pixels->scaled(QSize(side, side), Qt::KeepAspectRatioByExpanding,
                                                      Qt::SmoothTransformation);
    std::lock_guard lock(picture_->mutex);
    picture_->thumbnail = scaled;
    picture_->thumbnailSide = side;
    return scaled;
}

bool ClipImage::isDecoded() const {
    if (!picture_) return false;
    std::lock_guard lock(picture_->mutex);
    return picture_->pixels.has_value();
}

std::optional<QByteArray> ClipImage::png() const {
    if (!picture_) return std::nullopt;
    if (!picture_->encoded.isEmpty() && picture_->format == "png") return picture_->encoded;
    const QImage pixels = image();
    if (pixels.isNull()) return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(pixels) || data.isEmpty()) return std::nullopt;
    return data;
}

} // namespace kuvo
