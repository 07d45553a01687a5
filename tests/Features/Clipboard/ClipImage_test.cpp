#include "Features/Clipboard/ClipImage.h"

#include "Features/Clipboard/ClipItem.h"
#include "Support/Text.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace kuvo;

namespace {

QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    image.setPixel(0, 0, qRgba(200, 10, 20, 255));
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return data;
}

} // namespace

TEST(ClipImage, ACaptureHoldsItsPixels) {
    QImage pixels = picture(6, 4);
    pixels.setDevicePixelRatio(2);
    const ClipImage image(pixels);
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(6, 4));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    EXPECT_TRUE(image.isDecoded());
    const auto png = image.png();
    ASSERT_TRUE(png);
    EXPECT_EQ(QImage::fromData(*png).convertToFormat(QImage::Format_ARGB32).pixel(0, 0),
              qRgba(200, 10, 20, 255));

    EXPECT_TRUE(ClipImage().isNull());
    EXPECT_TRUE(ClipImage(QImage()).isNull());
    EXPECT_FALSE(ClipImage(QImage()).png()) << "nothing to encode";
}

// Loading reads the header only; the pixels come on first use and are kept, for every copy.
TEST(ClipImage, ALoadedPictureDecodesOnFirstUse) {
    const QByteArray png = encoded(picture(9, 7), "png");
    const auto loaded = ClipImage::fromEncoded(png, "png");
    ASSERT_TRUE(loaded);
    const ClipImage copy = *loaded;
    EXPECT_EQ(loaded->size(), QSize(9, 7));
    EXPECT_EQ(loaded->devicePixelRatio(), 1);
    EXPECT_FALSE(loaded->isDecoded());
    EXPECT_EQ(loaded->png(), png) << "saving again takes the bytes as they are, without decoding";
    EXPECT_FALSE(loaded->isDecoded());

    EXPECT_EQ(copy.image().convertToFormat(QImage::Format_ARGB32).pixel(0, 0), qRgba(200, 10, 20, 255));
    EXPECT_TRUE(loaded->isDecoded()) << "copies share the decoded pixels";
    EXPECT_TRUE(copy == *loaded);
    EXPECT_FALSE(*ClipImage::fromEncoded(png, "png") == *loaded) << "equal as objects, never by pixels";

    ClipItem item;
    item.content = *ClipImage::fromEncoded(png, "png");
    EXPECT_EQ(item.text(), T("Image · %@ × %@", 9, 7));
    EXPECT_FALSE(item.imageContent()->isDecoded()) << "the row's description needs no pixels";
}

TEST(ClipImage, WhatDoesNotStartAPictureDoesNotLoad) {
    const QByteArray png = encoded(picture(3, 3), "png");
    const QByteArray jpeg = encoded(picture(3, 3), "jpeg");
    EXPECT_FALSE(ClipImage::fromEncoded("not a picture", "png"));
    EXPECT_FALSE(ClipImage::fromEncoded(QByteArray(), "png"));
    EXPECT_FALSE(ClipImage::fromEncoded(png.left(12), "png")) << "cut inside the header";
    EXPECT_FALSE(ClipImage::fromEncoded(jpeg, "png")) << "sealed pictures are PNG: no probing";

    // Legacy files may hold any format the reader knows; such a picture is saved again as PNG.
    const auto legacy = ClipImage::fromEncoded(jpeg);
    ASSERT_TRUE(legacy);
    EXPECT_EQ(legacy->size(), QSize(3, 3));
    const auto converted = legacy->png();
    ASSERT_TRUE(converted);
    EXPECT_TRUE(converted->startsWith("\x89PNG"));

    // A sound header over damaged pixels loads, and decodes to nothing.
    QByteArray damaged = png;
    damaged.truncate(png.indexOf("IDAT") + 6);
    const auto broken = ClipImage::fromEncoded(damaged, "png");
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->image().isNull());
    EXPECT_TRUE(broken->image().isNull()) << "and is not tried again";
}

// The panel's preview: asked without waiting it is not there until a worker has made it (unless that is
// quick); then it fills the square with the picture's proportions, and copies share it.
TEST(ClipImage, ThePreviewIsMadeOnceAndNeverDecodesOnAsking) {
    const auto loaded = ClipImage::fromEncoded(encoded(picture(90, 30), "png"), "png");
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->thumbnail(40, false));
    EXPECT_FALSE(loaded->isDecoded());
    const ClipImage copy = *loaded;
    const auto made = copy.thumbnail(40, true);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), QSize(120, 40));
    EXPECT_EQ(loaded->thumbnail(40, false)->size(), QSize(120, 40));

    EXPECT_EQ(ClipImage(picture(30, 60)).thumbnail(40, false)->size(), QSize(40, 80))
        << "a small captured picture has its pixels: no worker needed";
    EXPECT_FALSE(ClipImage(picture(1000, 600)).thumbnail(40, false)) << "a big one waits for a worker";

    // Bytes that start a picture but break off make no preview, and are not tried again.
    QByteArray broken = encoded(picture(64, 64), "png");
    broken.truncate(broken.size() / 2);
    const auto damaged = ClipImage::fromEncoded(broken, "png");
    ASSERT_TRUE(damaged);
    EXPECT_TRUE(damaged->thumbnail(40, true)->isNull());
    EXPECT_TRUE(damaged->thumbnail(40, false).has_value());
}
