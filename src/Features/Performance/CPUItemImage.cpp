#include "Features/Performance/CPUItemImage.h"

#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace kuvo::CPUItemImage {

namespace {

// The largest tray size drawn.
constexpr int cpuItemLargest = 32;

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

QRectF graphRect(const QRectF& box) {
    return {box.left(), box.top(), box.width(), box.height() * 2.0 / 3.0};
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
    const double levels = (side > 0 ? side : cpuItemLargest) * 2.0 / 3.0;
    std::vector<int> state{side, percent(cpu)};
    const std::vector<double> shown = cpuItemShown(cpu);
    if (shown.size() < 2) return state;
    for (const double value : shown)
        state.push_back(int(std::lround(fraction(value) * levels)));
    return state;
}

void draw(QPainter& painter, const QRectF& box, const QColor& ink, const std::vector<double>& cpu) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A little room between the graph and the figure, and the baseline inside the graph's box.
    const QRectF graph = graphRect(box).adjusted(0, 0, 0, -box.height() / 16);
    QColor line = ink;
    line.setAlphaF(baselineAlpha);
    painter.setPen(QPen(line, std::max(1.0, box.height() / 16), Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(graph.bottomLeft(), graph.bottomRight());
    if (const QPolygonF polygon = area(cpu, graph); !polygon.isEmpty()) {
        QColor fill = ink;
        fill.setAlphaF(areaAlpha);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPolygon(polygon);
    }
    const QRectF textBox(box.left(), graphRect(box).bottom(), box.width(), box.height() / 3.0);
    QFont font = kuvoFont(9, QFont::Medium);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(std::max(5, int(std::floor(textBox.height() * 1.05))));
    const QString text = QString::number(percent(cpu)) + QLatin1Char('%');
    // The widest figure, "100%", still fits the width.
    const double wide = QFontMetricsF(font).horizontalAdvance(QStringLiteral("100%"));
    if (wide > box.width()) font.setPixelSize(std::max(4, int(font.pixelSize() * box.width() / wide)));
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignBottom, text);
    painter.restore();
}

QImage image(const std::vector<double>& cpu, const QColor& ink, int side) {
    return Symbols::panelImage(
        [&cpu](QPainter& painter, const QRectF& box, const QColor& color) { draw(painter, box, color, cpu); },
        ink, side);
}

QIcon icon(const std::vector<double>& cpu, const QColor& ink) {
    QIcon result;
    for (const int side : {16, 22, 24, 32})
        result.addPixmap(QPixmap::fromImage(image(cpu, ink, side)));
    return result;
}

} // namespace kuvo::CPUItemImage
