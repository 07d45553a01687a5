/*
 * Animates one flight from the clock alone: a repeating timer asks for repaints, and each paint
 * event turns the time since construction into progress and samples the path there. A late or
 * dropped frame therefore costs smoothness but never slows the flight. The static painters take
 * all they need as arguments, and the sprite cache is the one thing they may change between
 * frames.
 */
#include "Features/Notch/Pilwick/PilwickFlightView.h"

#include "KuvoKit/PilwickFigure.h"
#include "KuvoKit/PilwickMotion.h"
#include "Platform/Clock.h"

#include <QBitmap>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {

// The figure rotated and scaled about its centre, placed with its centre at the stop's point.
void flightPaintMascot(QPainter& painter, const PilwickFlightPath::Stop& stop, QPointF centre) {
    painter.save();
    // The figure is scaled first, then turned, then moved, so neither scale nor angle shifts its
    // centre off the given point.
    painter.translate(centre);
    painter.rotate(stop.angle);
    painter.scale(stop.scale, stop.scale);
    PilwickFlightView::figure().paint(painter, QPointF(0, 0), PilwickPose{});
    painter.restore();
}

// Half the side of a square that holds the figure at any angle, at scale 1.
double flightReach() {
    // Half the diagonal bounds every turn about the centre: a frame of 30 by 40 would give 25, to
    // which the bleed is added.
    const QSizeF frame = PilwickFigure::frame(PilwickFlightPath::mascotSize);
    return std::hypot(frame.width(), frame.height()) / 2 +
           PilwickFigure::bleed(PilwickFlightPath::mascotSize);
}

} // namespace

PilwickFlightView::PilwickFlightView(PilwickFlightPath path, Clock& clock, Scheduler& scheduler, bool ghosts,
                                     QWidget* parent)
    : QWidget(parent), path_(std::move(path)), clock_(clock), ghosts_(ghosts), begin_(clock.monotonicNow()) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // update() only queues a repaint, so frameShown goes out before that frame is painted.
    frames_ = scheduler.every(PilwickMotion::frameInterval, [this] {
        update();
        Q_EMIT frameShown();
    });
}

PilwickFlightView::~PilwickFlightView() = default;

double PilwickFlightView::progress() const {
    return std::chrono::duration<double>(clock_.monotonicNow() - begin_).count() /
           std::chrono::duration<double>(duration).count();
}

PilwickFigure PilwickFlightView::figure() {
    return PilwickFigure{PilwickMood::happy, PilwickFlightPath::mascotSize, true, false, false, true};
}

void PilwickFlightView::paintFrame(QPainter& painter, const PilwickFlightPath& path, double t, bool ghosts,
                                   PilwickGhostSprites* sprites) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The farthest ghost is painted first, so nearer ones and finally the mascot lie on top.
    if (ghosts)
        for (int k = ghostCount; k >= 1; --k) {
            const double c = t - ghostLag * k;
            // At t = 0.1 ghosts 1 to 3 stand at 0.07, 0.04 and 0.01, while the fourth, at -0.02,
            // has not set out yet and is left out rather than clamped onto the start.
            if (!(c > 0)) continue;
            const PilwickFlightPath::Stop stop = path.sample(c);
            painter.save();
            // Falls from 0.2625 for the nearest ghost to 0.0375 for the seventh; an eighth would
            // reach 0.
            painter.setOpacity(0.3 * (1 - 0.125 * k));
            if (!sprites) {
                flightPaintMascot(painter, stop, stop.point);
            } else {
                const PilwickGhostSprites::Sprite sprite = sprites->sprite(k, stop.scale);
                painter.translate(stop.point);
                painter.rotate(stop.angle);
                painter.scale(sprite.scale, sprite.scale);
                // Shifting the image by its own centre puts the figure's centre, not the image's
                // corner, on the stop's point.
                painter.drawImage(-sprite.centre, sprite.image);
            }
            painter.restore();
        }
    const PilwickFlightPath::Stop now = path.sample(t);
    flightPaintMascot(painter, now, now.point);
}

QRegion PilwickFlightView::mascotRegion(const PilwickFlightPath& path, double t) {
    const PilwickFlightPath::Stop stop = path.sample(t);
    const double half = flightReach() * std::max(stop.scale, 0.0);
    // Rounded up so no edge is cut: a half of 10.3 gives 21 pixels. A scale of 0 or less gives an
    // empty region.
    const int side = static_cast<int>(std::ceil(2 * half));
    if (side <= 0) return {};
    QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image's alpha is read.
        QPainter painter(&sprite);
        flightPaintMascot(painter, stop, QPointF(half, half));
    }
    // The figure's own pixels: without a compositing manager whatever the window leaves clear shows black.
    QRegion region(QBitmap::fromImage(sprite.createAlphaMask()));
    region.translate(static_cast<int>(std::lround(stop.point.x() - half)),
                     static_cast<int>(std::lround(stop.point.y() - half)));
    return region;
}

void PilwickFlightView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFrame(painter, path_, progress(), ghosts_, &sprites_);
}

} // namespace kuvo
