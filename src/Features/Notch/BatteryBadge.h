#pragma once

#include "Features/KeepAwake/BatteryState.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace kuvo {

// The battery's percentage and a drawn battery, at the right end of the open notch's control bar. It
// takes no space on a machine without a battery.
namespace BatteryBadge {

inline constexpr double bodyWidth = 23;
inline constexpr double bodyHeight = 12;

// Its whole clickable size, insets included; empty without a battery.
QSizeF size(const BatteryState& state);
// Draws it with its top left at `origin`.
void paint(QPainter& painter, QPointF origin, const BatteryState& state);
// "Battery at 80% · charging" and its kin.
QString batteryHelp(const BatteryState& state);
// The tooltip: the help, then what a click does.
QString tooltip(const BatteryState& state);
// The charge bar's width inside the 23-point body: never under 2.
double chargeWidth(int level);
QColor chargeColor(const BatteryState& state);

} // namespace BatteryBadge

} // namespace kuvo
