#pragma once

#include "KuvoKit/PilwickMood.h"

#include <QColor>

namespace kuvo::NotchColors {

// The system colours as they read on the notch's black (the dark variants).
inline QColor green() {
    return {48, 209, 88};
}
inline QColor red() {
    return {255, 69, 58};
}
inline QColor yellow() {
    return {255, 214, 10};
}
inline QColor orange() {
    return PilwickMoods::systemOrange();
}
// White at an opacity, the notch's one ink.
inline QColor white(double opacity) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity));
}

} // namespace kuvo::NotchColors
