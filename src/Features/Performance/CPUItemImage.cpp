#include "Features/Performance/CPUItemImage.h"

#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

namespace kuvo::CPUItemImage {

namespace {

// The largest tray size drawn.
constexpr int cpuItemLargest = 32;
// Qt's raster engine splits a fill of 96 spans or more across its thread pool and waits for the pieces.
constexpr int cpuItemSpansPerFill = 90;

std::vector<double> cpuItemShown(const std::vector<double>& cpu) {
    const std::size_t from = cpu.size() > shownValues ? cpu.size() - shownValues : 0;
    return {cpu.begin() + std::ptrdiff_t(from), cpu.end()};
}

} // namespace

int percent(const std::vector<double>& cpu) {
    if (cpu.empty() || !std::isfinite(cpu.back())) return 0;
    return int(std::lround(std::clamp(cpu.back(), -1000.0, 1000.0)));
}

double fraction(double value) {
    if (!std::isfinite(value) || value <= 0) return 0;
    return std::min(value / 100.0, 1.0);
}

QRectF figureRect(const QRectF& box) {
    return {box.left(), box.top(), box.width(), box.height() * 0.74};
}

QRectF graphRect(const QRectF& box) {
    const double height = box.height() / 5.0;
    return {box.left(), box.bottom() - height, box.width(), height};
}

QPolygonF area(const std::vector<double>& cpu, const QRectF& graph) {
    const std::vector<double> shown = cpuItemShown(cpu);
    if (shown.size() < 2) return {};
    const double step = graph.width() / double(shown.size() - 1);
    QPolygonF polygon;
    polygon << graph.bottomLeft();
    for (std::size_t i = 0; i < shown.size(); ++i)
        polygon << QPointF(graph.left() + double(i) * step,
                           graph.bottom() - fraction(shown[i]) * graph.height());
    polygon << graph.bottomRight();
    return polygon;
}

std::vector<int> drawnState(const std::vector<double>& cpu, int side) {
    // The graph's height in pixels is as fine as a change can show.
    const double levels = (side > 0 ? side : cpuItemLargest) / 5.0;
    std::vector<int> state{side, percent(cpu)};
    const std::vector<double> shown = cpuItemShown(cpu);
    if (shown.size() < 2) return state;
    for (const double value : shown)
        state.push_back(int(std::lround(fraction(value) * levels)));
    return state;
}

void fillArea(QPainter& painter, const QPolygonF& area, const QColor& color) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QTransform toDevice = painter.deviceTransform();
    const QTransform toLogical = toDevice.inverted();
    const QRect rows = toDevice.map(area).boundingRect().toAlignedRect();
    // A span is at least one pixel wide, so a band this high stays under the engine's split.
    const int band = std::max(1, cpuItemSpansPerFill / std::max(1, rows.width()));
    const Qt::ClipOperation clip = painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
    for (int top = rows.top(); top <= rows.bottom(); top += band) {
        painter.save();
        painter.setClipRect(toLogical.mapRect(QRectF(rows.left(), top, rows.width(), band)), clip);
        painter.drawPolygon(area);
        painter.restore();
    }
    painter.restore();
}

QFont font(const QRectF& box) {
    QFont result = kuvoFont(9, QFont::Bold);
    const QRectF figure = figureRect(box);
    // Digits stand about seven tenths of the pixel size: start there, then size them to the height.
    result.setPixelSize(std::max(5, int(std::floor(figure.height() / 0.7))));
    const double ink = QFontMetricsF(result).tightBoundingRect(QStringLiteral("0")).height();
    if (ink > 0)
        result.setPixelSize(std::max(5, int(std::floor(result.pixelSize() * figure.height() / ink))));
    return result;
}

void draw(QPainter& painter, const QRectF& box, const QColor& ink, const std::vector<double>& cpu,
          const QFont& figureFont) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF graph = graphRect(box);
    QColor line = ink;
    line.setAlphaF(baselineAlpha);
    const double baseline = std::max(1.0, box.height() / 16);
    painter.setPen(QPen(line, baseline, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(graph.bottomLeft() - QPointF(0, baseline / 2),
                     graph.bottomRight() - QPointF(0, baseline / 2));
    if (const QPolygonF polygon = area(cpu, graph); !polygon.isEmpty()) {
        QColor fill = ink;
        fill.setAlphaF(areaAlpha);
        fillArea(painter, polygon, fill);
    }
    // Placed by its ink, not its line box: the digits fill the figure's part from top to bottom. Too wide
    // for the square, they are narrowed first, as a condensed face would be, and only past that made smaller:
    // shrinking the font to fit "100" would leave every figure a third of the icon's height.
    const QRectF figure = figureRect(box);
    const QString text = QString::number(std::clamp(percent(cpu), 0, 999));
    const QRectF shape = QFontMetricsF(figureFont).tightBoundingRect(text);
    const double fit = shape.width() > 0 ? (box.width() - 1) / shape.width() : 1.0;
    const double narrowed = std::clamp(fit, narrowestFigure, 1.0);
    const double smaller = std::min(1.0, fit / narrowed);
    painter.translate(figure.center());
    painter.scale(narrowed * smaller, smaller);
    painter.setFont(figureFont);
    painter.setPen(ink);
    painter.drawText(-shape.center(), text);
    painter.restore();
}

QImage image(const std::vector<double>& cpu, const QColor& ink, int side) {
    // The halo and the ink share one box, so the figure's font is fitted once.
    std::optional<QFont> figureFont;
    return Symbols::panelImage(
        [&](QPainter& painter, const QRectF& box, const QColor& color) {
            if (!figureFont) figureFont = font(box);
            draw(painter, box, color, cpu, *figureFont);
        },
        ink, side);
}

} // namespace kuvo::CPUItemImage
