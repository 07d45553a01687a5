#pragma once

#include <QColor>
#include <QIcon>
#include <QLinearGradient>
#include <QString>

namespace kuvo::Brand {

// Translated once, so it keeps the interface language of its first reading.
const QString& tagline();
QColor accent();
QColor accentLight();
// From the accent at the bottom-leading corner to the light accent at the top-trailing one of `rect`.
QLinearGradient gradient(const QRectF& rect);
// The panel glyph: a screen outline with the notch hanging from its top edge, drawn in black with
// transparency so the panel can tint it. `size` in points, drawn at `scale` device pixels per point.
QImage menuBarImage(double size, double scale = 1.0);
QIcon menuBarIcon(double size);
// The glyph for a tray, in `ink` over a halo that keeps it readable on any panel (Symbols::panelIcon).
QIcon panelIcon(const QColor& ink);
// The application icon: the glyph in white on the brand gradient.
QImage appIcon(int side);
// The running version; "0.6" when the build carries none.
QString version();
QString versionOr(const QString& buildVersion);

} // namespace kuvo::Brand
