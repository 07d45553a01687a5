/*
 * Supplies the settings pages' font, colours and width calculations. Each colour is a pair built
 * on its first call and then shared by reference; in the text pairs a light grey comes first and a
 * translucent black second.
 */
#include "KuvoKit/KuvoSettingsMetrics.h"

#include "KuvoKit/KuvoTheme.h"

#include <algorithm>

namespace kuvo::KuvoSettingsMetrics {

namespace {
// Both arguments run from 0 to 1: `grey(0, 0.62)` is black at 62 % opacity.
QColor grey(double white, double opacity) {
    QColor color =
        QColor::fromRgbF(static_cast<float>(white), static_cast<float>(white), static_cast<float>(white));
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}
} // namespace

QFont sectionTitleFont() {
    return kuvoFont(13, QFont::Medium);
}

const KuvoAdaptiveColor& textPrimary() {
    static const KuvoAdaptiveColor color{kuvoHex(0xEEEEEE), grey(0, 0.85)};
    return color;
}
// The lighter levels still read at 4.5:1 on the page and on its rows, in small type.
const KuvoAdaptiveColor& textSecondary() {
    static const KuvoAdaptiveColor color{kuvoHex(0xBFBFBF), grey(0, 0.62)};
    return color;
}
const KuvoAdaptiveColor& textTertiary() {
    static const KuvoAdaptiveColor color{kuvoHex(0xA6A6A6), grey(0, 0.56)};
    return color;
}
const KuvoAdaptiveColor& neutralButtonFill() {
    static const KuvoAdaptiveColor color{grey(1, 0.14), grey(0, 0.10)};
    return color;
}
const KuvoAdaptiveColor& pickerPillFill() {
    static const KuvoAdaptiveColor color{grey(1, 0.05), grey(0, 0.10)};
    return color;
}
const KuvoAdaptiveColor& rowColor() {
    static const KuvoAdaptiveColor color{grey(1, 0.08), grey(1, 0.75)};
    return color;
}
const KuvoAdaptiveColor& rowBorder() {
    static const KuvoAdaptiveColor color{grey(0.8, 0.12), grey(0, 0.15)};
    return color;
}

// 800 available gives 640, the page maximum; 500 gives 468 after 16 on each side; 20 would give
// -12 and is held at 0.
int columnWidth(int available) {
    return std::max(0, std::min(pageMaxWidth, available - 2 * contentHorizontalPadding));
}

int dividerCount(int rows) {
    return std::max(0, rows - 1);
}

// A block 400 wide has dividers of 372; one narrower than the two insets gives 0, not a negative
// width.
int dividerWidth(int blockWidth) {
    return std::max(0, blockWidth - 2 * rowHorizontalInset);
}

} // namespace kuvo::KuvoSettingsMetrics
