#include "Features/Notch/Pilwick/PilwickFlightView.h"

#include "KuvoKit/PilwickFigure.h"
#include "KuvoKit/PilwickMotion.h"
#include "Platform/Clock.h"

#include <QBitmap>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kuvo {

namespace {

PilwickFigure flightFigure() {
    return PilwickFigure{PilwickMood::happy, PilwickFlightPath::mascotSize, true, false, false, true};
}

// The figure rotated and scaled about its centre, placed with its centre at the stop's point.
void flightPaintMascot(QPainter& painter, const PilwickFlightPath::Stop& stop, QPointF centre) {
    painter.save();
    painter.translate(centre);
    painter.rotate(stop.angle);
    painter.scale(stop.scale, stop.scale);
    flightFigure().paint(painter, QPointF(0, 0), PilwickPose{});
    painter.restore();
}

// Half the side of a square that holds the figure at any angle, at scale 1.
double flightReach() {
    const QSizeF frame = PilwickFigure::frame(PilwickFlightPath::mascotSize);
    return std::hypot(frame.width(), frame.height()) / 2 +
           PilwickFigure::bleed(PilwickFlightPath::mascotSize);
}

// One pass of a running box average along rows (`horizontal`) or columns.
void flightBoxPass(std::vector<float>& channel, int width, int height, int radius, bool horizontal) {
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    std::vector<float> line(static_cast<std::size_t>(length));
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> float& {
            return horizontal ? channel[static_cast<std::size_t>(l * width + i)]
                              : channel[static_cast<std::size_t>(i * width + l)];
        };
        const auto value = [&](int i) { return i < 0 || i >= length ? 0.0f : at(i); };
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += value(i);
        for (int i = 0; i < length; ++i) {
            line[static_cast<std::size_t>(i)] = sum * scale;
            sum += value(i + radius + 1) - value(i - radius);
        }
        for (int i = 0; i < length; ++i)
            at(i) = line[static_cast<std::size_t>(i)];
    }
}

} // namespace

PilwickFlightView::PilwickFlightView(PilwickFlightPath path, Clock& clock, Scheduler& scheduler, bool ghosts,
                                     QWidget* parent)
    : QWidget(parent), path_(std::move(path)), clock_(clock), ghosts_(ghosts), begin_(clock.monotonicNow()) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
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

QImage PilwickFlightView::blurred(QImage image, double radius) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    if (w == 0 || h == 0 || !(radius > 0)) return image;
    // Three boxes of this width have the variance of a Gaussian of sigma `radius`.
    const int box = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * radius * radius + 1) - 1) / 2)));
    std::vector<float> channels[4];
    for (auto& channel : channels)
        channel.resize(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const auto i = static_cast<std::size_t>(y * w + x);
            channels[0][i] = static_cast<float>(qAlpha(row[x]));
            channels[1][i] = static_cast<float>(qRed(row[x]));
            channels[2][i] = static_cast<float>(qGreen(row[x]));
            channels[3][i] = static_cast<float>(qBlue(row[x]));
        }
    }
    for (auto& channel : channels)
        for (int pass = 0; pass < 3; ++pass) {
            flightBoxPass(channel, w, h, box, true);
            flightBoxPass(channel, w, h, box, false);
        }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const auto i = static_cast<std::size_t>(y * w + x);
            const auto byte = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
            const int a = byte(channels[0][i]);
            row[x] = qRgba(std::min(byte(channels[1][i]), a), std::min(byte(channels[2][i]), a),
                           std::min(byte(channels[3][i]), a), a);
        }
    }
    return image;
}

void PilwickFlightView::paintFrame(QPainter& painter, const PilwickFlightPath& path, double t, bool ghosts,
                                   bool blur) {
    painter.setRenderHint(QPainter::Antialiasing);
    if (ghosts)
        for (int k = ghostCount; k >= 1; --k) {
            const double c = t - ghostLag * k;
            if (!(c > 0)) continue;
            const PilwickFlightPath::Stop stop = path.sample(c);
            const double radius = 1 + 0.3 * k;
            const double opacity = 0.3 * (1 - 0.125 * k);
            if (!blur) {
                painter.save();
                painter.setOpacity(opacity);
                flightPaintMascot(painter, stop, stop.point);
                painter.restore();
                continue;
            }
            // The ghost drawn alone into a small picture with room for its blur, then laid on.
            const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
            const double half = flightReach() * std::max(stop.scale, 0.0) + 3 * radius;
            const int side = static_cast<int>(std::ceil(2 * half * ratio));
            QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
            sprite.setDevicePixelRatio(ratio);
            sprite.fill(Qt::transparent);
            {
                QPainter ghost(&sprite);
                ghost.setRenderHint(QPainter::Antialiasing);
                flightPaintMascot(ghost, stop, QPointF(half, half));
            }
            sprite = blurred(std::move(sprite), radius * ratio);
            sprite.setDevicePixelRatio(ratio);
            painter.save();
            painter.setOpacity(opacity);
            painter.drawImage(stop.point - QPointF(half, half), sprite);
            painter.restore();
        }
    flightPaintMascot(painter, path.sample(t), path.sample(t).point);
}

QRegion PilwickFlightView::mascotRegion(const PilwickFlightPath& path, double t) {
    const PilwickFlightPath::Stop stop = path.sample(t);
    const double half = flightReach() * std::max(stop.scale, 0.0);
    const int side = static_cast<int>(std::ceil(2 * half));
    if (side <= 0) return {};
    QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    {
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
    paintFrame(painter, path_, progress(), ghosts_);
}

} // namespace kuvo
