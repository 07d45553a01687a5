#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <vector>

class QPainter;

namespace kuvo {

// The tray item's picture of the recent CPU load. A tray icon is a small square, so the rounded percentage
// takes most of its height (the tooltip says it is the processor's, in percent) and the last 20 values run
// as a thin band along the foot, all in the panel's ink. Pure functions of the history.
namespace CPUItemImage {

inline constexpr std::size_t shownValues = 20;
inline constexpr double baselineAlpha = 0.25;
inline constexpr double areaAlpha = 0.85;

// The last value rounded half away from zero; 0 without one or for a value that is not finite.
int percent(const std::vector<double>& cpu);
// A value's share of the graph's height: 0 at or below 0 (or not finite), 1 from 100 up.
double fraction(double value);
// The area under the last 20 values inside `graph` (y grows downwards): from the bottom-left corner
// through every value to the bottom-right corner. Empty with fewer than two values.
QPolygonF area(const std::vector<double>& cpu, const QRectF& graph);
// The figure's part of a square `box`: its top three quarters.
QRectF figureRect(const QRectF& box);
// The band's part: the foot below the figure, a fifth of the height.
QRectF graphRect(const QRectF& box);
// What the picture of `side` pixels shows (0: every tray size): equal states draw the same picture.
std::vector<int> drawnState(const std::vector<double>& cpu, int side = 0);

// Fills `area` exactly as one drawPolygon would, a band of whole pixel rows at a time: Qt's raster engine
// hands a fill of more than a few rows to its thread pool and waits for it, which for a picture this small
// costs several times the fill itself. The painter may scale and move, not rotate.
void fillArea(QPainter& painter, const QPolygonF& area, const QColor& color);
// The figure's font in `box`: its digits as tall as the figure's part. Drawn, a figure wider than the box
// is narrowed to fit, down to `narrowestFigure` of its width, and made smaller only beyond that.
QFont font(const QRectF& box);
inline constexpr double narrowestFigure = 0.6;

void draw(QPainter& painter, const QRectF& box, const QColor& ink, const std::vector<double>& cpu,
          const QFont& figureFont);
// A square of `side` pixels (the tray sizes are 16, 22, 24 and 32) over a halo that keeps it readable on
// any panel.
QImage image(const std::vector<double>& cpu, const QColor& ink, int side);

} // namespace CPUItemImage

} // namespace kuvo
