#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPainter;

namespace kuvo {

// The program's one set of symbols, by the system symbol names the modules and views pass. The installed
// icon themes lack most of them, so each name has a small drawing of its own; an unknown name falls back
// to its first letter.
namespace Symbols {

// Draws into a square `rect` in one colour.
using Drawing = std::function<void(QPainter&, const QRectF& rect, const QColor&)>;

// Draws `symbol` filling `rect` (a square) in `color`.
void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color);
// The drawing as an icon of `size` points, sharp at two device pixels per point.
QIcon icon(const QString& symbol, const QColor& color, int size);
// Whether `symbol` has a drawing of its own.
bool isDrawn(const QString& symbol);
QStringList names();

// A panel's colour is unknown to a tray icon. Panel icons are drawn in `ink` over a thin halo of the
// opposite lightness, so they read on dark and light panels alike.
QColor panelInk(std::optional<bool> desktopPrefersDark);
QImage panelImage(const Drawing& draw, const QColor& ink, int side);
QIcon panelIcon(const Drawing& draw, const QColor& ink);
QIcon panelIcon(const QString& symbol, const QColor& ink);

} // namespace Symbols

} // namespace kuvo
