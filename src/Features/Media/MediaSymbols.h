#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace kuvo::MediaSymbols {

// Draws the playback and music symbols ("play.fill", "pause.fill", "forward.fill", "backward.fill",
// "music.note", "music.note.list") filling the square `rect`; any other name as the kit draws it.
void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color);

} // namespace kuvo::MediaSymbols
