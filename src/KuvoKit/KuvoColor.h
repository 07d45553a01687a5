#pragma once

#include <QColor>
#include <cstdint>

class QPalette;
class QWidget;

namespace kuvo {

// sRGB colour from 0xRRGGBB; bits above the low 24 are ignored.
QColor kuvoHex(std::uint32_t hex, double opacity = 1.0);
// Whether a palette draws the dark look: its window colour is dark.
bool kuvoIsDark(const QPalette& palette);

// A colour with a value for the dark look and one for the light look, resolved when drawn, so a change
// of appearance recolours what is open without rebuilding it.
struct KuvoAdaptiveColor {
    QColor dark;
    QColor light;

    QColor resolve(bool isDark) const { return isDark ? dark : light; }
    QColor resolve(const QPalette& palette) const;
    QColor resolve(const QWidget* widget) const;
};

} // namespace kuvo
