/*
 * Draws the tray picture on request from a copy of the values taken at construction, so one engine
 * shows one moment and a new sample needs a new engine. Painting and both pixmap calls end in
 * picture(), which notes the size in the shared record and has CPUItemImage render it.
 */
#include "Features/Performance/CPUItemIconEngine.h"

#include "Features/Performance/CPUItemImage.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace kuvo {

// Keeps at most the last 20 values: 50 give the last 20, 5 give all 5. Taking the smaller count
// keeps the iterator from stepping back past the beginning.
CPUItemIconEngine::CPUItemIconEngine(const std::vector<double>& cpu, QColor ink,
                                     std::shared_ptr<int> paintedSide)
    : cpu_(cpu.end() - std::ptrdiff_t(std::min(cpu.size(), CPUItemImage::shownValues)), cpu.end()), ink_(ink),
      paintedSide_(std::move(paintedSide)) {}

QImage CPUItemIconEngine::picture(int pixels, qreal scale) const {
    // The record only grows, and it may be absent.
    if (paintedSide_) *paintedSide_ = std::max(*paintedSide_, pixels);
    QImage image = CPUItemImage::image(cpu_, ink_, pixels);
    image.setDevicePixelRatio(scale);
    return image;
}

// Centres the largest square that fits and renders it in device pixels: a 30 by 22 rect at scale
// 1.5 gets a 33 pixel picture, 4 points in from the left.
void CPUItemIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    const int side = std::min(rect.width(), rect.height());
    if (!painter || side <= 0) return;
    const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side,
                       side);
    painter->drawImage(square, picture(std::max(1, int(std::lround(side * scale))), scale));
}

QSize CPUItemIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    const int side = std::min(size.width(), size.height());
    return {side, side};
}

QPixmap CPUItemIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

// `size` is in device pixels already.
QPixmap CPUItemIconEngine::scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) {
    const int pixels = std::min(size.width(), size.height());
    if (pixels <= 0) return {};
    return QPixmap::fromImage(picture(pixels, scale));
}

QList<QSize> CPUItemIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    return {{16, 16}, {22, 22}, {24, 24}, {32, 32}};
}

// The copy shares the pointer to the painted side, so sizes painted by clones reach the same
// record.
QIconEngine* CPUItemIconEngine::clone() const {
    return new CPUItemIconEngine(*this);
}

QString CPUItemIconEngine::key() const {
    return QStringLiteral("CPUItemIconEngine");
}

} // namespace kuvo
