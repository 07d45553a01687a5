#pragma once

#include "Features/Notch/PeekInfo.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>

namespace kuvo {

// The sizes of a notice under the closed notch, shared by whoever presents it and the row that draws it.
namespace NotchPeekLayout {

inline constexpr double textSize = 11.5;
inline constexpr double mascotAllowance = 28.75;
inline constexpr double leadingWithDot = 54;
inline constexpr double leadingPlain = 32;
inline constexpr double levelAllowance = 132;
inline constexpr double extraDepth = 30;

QFont titleFont();
QFont subtitleFont();

// Whether the row shows the mascot, and the tint dot beside or instead of it.
bool showsMascot(const PeekInfo& info, bool mascotAllowed);
bool showsTintDot(const PeekInfo& info, bool mascotAllowed);
// The subtitle as the row shows it: after a title it follows "· ".
QString subtitleText(const PeekInfo& info);

// The shape's width for `info`: never narrower than the notch plus 110, never wider than the screen
// less 80.
double width(const PeekInfo& info, bool mascotAllowed, QSizeF notchSize, double screenWidth);
// The panel frame for a shape `width` wide: centred on the screen, hanging from its top edge, with side
// margins for the jelly's widening. Global coordinates, origin bottom left.
QRectF frame(double width, const QRectF& screenFrame, QSizeF notchSize);
// The minutes a reminder shows for an event starting in `seconds`: rounded, at least 1 below 2.
int reminderMinutes(double seconds);

} // namespace NotchPeekLayout

} // namespace kuvo
