#pragma once

#include <QColor>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <functional>
#include <initializer_list>
#include <map>

class QPainter;

namespace kuvo::SymbolShapes {

// Each drawing works in a 24 × 24 box; the painter is scaled to the rectangle asked for. A drawing's own
// paths are made once, when its entry is, and kept in it: a frame only fills and strokes them.
using Shape = std::function<void(QPainter&, const QColor&)>;

QPen stroke(const QColor& color, double width = 2.0);
// Lines only, no fill.
void outline(QPainter& painter, const QColor& color, double width);
// Fill only, no lines.
void solid(QPainter& painter, const QColor& color);

// Straight segments through `points`; a polygon closes back to the first.
QPainterPath polyline(std::initializer_list<QPointF> points);
QPainterPath polygon(std::initializer_list<QPointF> points);
// What a pen of `width` covers along `line`: a shape to cut a gap with.
QPainterPath covered(const QPainterPath& line, double width, Qt::PenCapStyle cap = Qt::SquareCap,
                     Qt::PenJoinStyle join = Qt::BevelJoin);

// An entry that fills `path`.
Shape filled(QPainterPath path);
// An entry that fills `shape`, already cut along `slash`, and draws the slash in the gap.
Shape slashed(QPainterPath shape, QLineF slash);
// A filled speaker with `waves` sound arcs.
Shape speaker(int waves);
// A battery's outline and its tip, leaving the painter to fill its charge.
void batteryCase(QPainter& painter, const QColor& color);
// A battery outline filled to `level` (0 to 1).
void battery(QPainter& painter, const QColor& color, double level);

// The symbols the release notes name for their highlights, added to the set.
void addReleaseSymbols(std::map<QString, Shape>& table);
// The symbols of the notices under the notch that the set lacks, added to it.
void addNoticeSymbols(std::map<QString, Shape>& table);

} // namespace kuvo::SymbolShapes
