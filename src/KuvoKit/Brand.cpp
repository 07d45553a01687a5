/*
 * Builds the pictures of the application from a single glyph routine, together with its colours,
 * gradient, tagline and version text. drawGlyph works in an 18-unit square and is scaled to the
 * side asked for, so the menu bar image, the panel icon and the application icon share one shape.
 * The icon functions render that shape into images at several sizes and gather them in a QIcon,
 * while the colours come from KuvoTheme at each call.
 */
#include "KuvoKit/Brand.h"

#include "KuvoKit/BrandIcon.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"
#include "Support/Text.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace kuvo::Brand {

const QString& tagline() {
    static const QString text = T("Your computer, one hover from the notch");
    return text;
}

QColor accent() {
    return KuvoTheme::accent();
}
QColor accentLight() {
    return KuvoTheme::accentBright();
}

QLinearGradient gradient(const QRectF& rect) {
    QLinearGradient result(rect.bottomLeft(), rect.topRight());
    result.setColorAt(0, accent());
    result.setColorAt(1, accentLight());
    return result;
}

namespace {
// Draws the glyph in the 18-point design space, y up, with `color`.
void drawGlyph(QPainter& painter, double side, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A side of 36 gives k = 2, so the 1.5-unit outline comes out 3 pixels wide.
    const double k = side / 18.0;
    // Flip so the design's bottom-left origin holds.
    painter.translate(0, side);
    // The negative y scale works with the shift above: design y = 0 lands on the bottom edge and y
    // = 18 on the top one.
    painter.scale(k, -k);
    painter.setPen(QPen(color, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1.75, 2.75, 14.5, 12.5), 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(5, 10, 8, 5.5), 2, 2);
    // Covers the rounded corners at the notch's top, from 12.5 to 15.5, so only its lower corners
    // look round.
    painter.drawRect(QRectF(5, 12.5, 8, 3));
    painter.restore();
}
} // namespace

QImage menuBarImage(double size, double scale) {
    // Adding 0.5 before the cut rounds to the nearest pixel: 18 points at 1.25 give 22.5, hence 23
    // pixels.
    const int pixels = static_cast<int>(size * scale + 0.5);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawGlyph(painter, pixels, Qt::black);
    return image;
}

QIcon menuBarIcon(double size) {
    QIcon icon;
    for (const double scale : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(menuBarImage(size, scale)));
    return icon;
}

QIcon panelIcon(const QColor& ink) {
    return Symbols::panelIcon(
        [](QPainter& painter, const QRectF& rect, const QColor& color) {
            painter.save();
            // drawGlyph starts at the origin, so the painter moves to the rectangle's corner
            // first.
            painter.translate(rect.topLeft());
            drawGlyph(painter, rect.width(), color);
            painter.restore();
        },
        ink);
}

void paintAppIcon(QPainter& painter, double side) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(side * 0.04, side * 0.04, side * 0.92, side * 0.92);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient(rect));
    painter.drawRoundedRect(rect, side * 0.22, side * 0.22);
    // With a side of 100 the background spans 4 to 96 and the glyph 20 to 80, centred in it.
    painter.translate(side * 0.2, side * 0.2);
    drawGlyph(painter, side * 0.6, Qt::white);
    painter.restore();
}

QImage appIcon(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintAppIcon(painter, side);
    return image;
}

QIcon appIconSet() {
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(appIcon(side)));
    return icon;
}

QString versionOr(const QString& buildVersion) {
    return buildVersion.isEmpty() ? QStringLiteral("0.6") : buildVersion;
}

QString version() {
#ifdef KUVO_VERSION
    return versionOr(QStringLiteral(KUVO_VERSION));
#else
    return versionOr({});
#endif
}

} // namespace kuvo::Brand
