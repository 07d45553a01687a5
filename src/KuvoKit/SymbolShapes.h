#pragma once

#include <QColor>
#include <QPen>
#include <QString>
#include <functional>
#include <map>

class QPainter;

namespace kuvo::SymbolShapes {

// Each drawing works in a 24 × 24 box; the painter is scaled to the rectangle asked for.
using Shape = std::function<void(QPainter&, const QColor&)>;

QPen stroke(const QColor& color, double width = 2.0);
// A filled speaker with `waves` sound arcs.
void speaker(QPainter& painter, const QColor& color, int waves);
// A battery outline filled to `level` (0 to 1).
void battery(QPainter& painter, const QColor& color, double level);
// The symbols the release notes name for their highlights, added to the set.
void addReleaseSymbols(std::map<QString, Shape>& table);
// The symbols of the notices under the notch that the set lacks, added to it.
void addNoticeSymbols(std::map<QString, Shape>& table);

} // namespace kuvo::SymbolShapes
