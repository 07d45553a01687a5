/*
 * Builds colours from packed numbers and picks the dark or light value of an adaptive colour from
 * the window shade of a palette.
 */
#include "KuvoKit/KuvoColor.h"

#include <QPalette>
#include <QWidget>

namespace kuvo {

// Shifts and masks split the number: 0x3A4B5C gives 0x3A, 0x4B and 0x5C.
QColor kuvoHex(std::uint32_t hex, double opacity) {
    QColor color(static_cast<int>((hex >> 16) & 0xFF), static_cast<int>((hex >> 8) & 0xFF),
                 static_cast<int>(hex & 0xFF));
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

bool kuvoIsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor KuvoAdaptiveColor::resolve(const QPalette& palette) const {
    return resolve(kuvoIsDark(palette));
}

QColor KuvoAdaptiveColor::resolve(const QWidget* widget) const {
    return resolve(widget->palette());
}

} // namespace kuvo
