#pragma once

#include "KuvoKit/KuvoColor.h"

#include <QFont>
#include <cstdint>

namespace kuvo {

// The system font at a size in points of the settings window (one point is one device-independent pixel).
QFont kuvoFont(double size, QFont::Weight weight = QFont::Normal, bool rounded = false);

namespace KuvoTheme {
inline constexpr std::uint32_t accentHex = 0x3499FF;

QColor accent();
QColor accentPale();
QColor accentBright();
QColor accentDeep();
// The desktop has no user accent colour to follow, so the controls take the brand accent.
QColor controlAccent();
QColor surface();
QColor surfaceRaised();
QColor panel();
QColor textPrimary();
QColor textSecondary();
QColor textDetail();
QColor placeholder();
QColor statusGranted();
QColor statusDenied();
const KuvoAdaptiveColor& lively();
// White at t ≤ 0, the accent at t ≥ 1, a straight line between.
QColor whiteToAccent(double t);

namespace Font {
QFont title();
QFont button();
QFont rowTitle();
QFont grantLabel();
QFont rowDetail();
QFont passwordCaption();
QFont passwordPlaceholder();
QFont instruction();
} // namespace Font
} // namespace KuvoTheme

// The two fonts of every settings row label.
namespace KuvoRow {
QFont titleFont();
QFont subtitleFont();
} // namespace KuvoRow

} // namespace kuvo
