/*
 * Decides which parts of a notice appear and how much room the shape and its panel need, measuring
 * text with the same fonts the row draws with.
 */
#include "Features/Notch/NotchPeekLayout.h"

#include "KuvoKit/KuvoTheme.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace kuvo::NotchPeekLayout {

QFont titleFont() {
    return kuvoFont(textSize, QFont::DemiBold);
}

QFont subtitleFont() {
    return kuvoFont(textSize);
}

bool showsMascot(const PeekInfo& info, bool mascotAllowed) {
    return info.mood.has_value() && mascotAllowed;
}

bool showsTintDot(const PeekInfo& info, bool mascotAllowed) {
    // A mascot takes the dot's place unless the notice keeps its tint.
    return info.tint.has_value() && (!showsMascot(info, mascotAllowed) || info.keepsTint);
}

QString subtitleText(const PeekInfo& info) {
    if (info.subtitle.isEmpty()) return {};
    return info.title.isEmpty() ? info.subtitle : QStringLiteral("· ") + info.subtitle;
}

double width(const PeekInfo& info, bool mascotAllowed, QSizeF notchSize, double screenWidth) {
    double text = 0;
    if (!info.title.isEmpty()) text = QFontMetricsF(titleFont()).horizontalAdvance(info.title);
    if (!info.subtitle.isEmpty())
        text += QFontMetricsF(subtitleFont()).horizontalAdvance(subtitleText(info)) + 6;
    if (info.level) text += levelAllowance;
    const double content = (showsMascot(info, mascotAllowed) ? mascotAllowance : 0) +
                           (showsTintDot(info, mascotAllowed) ? leadingWithDot : leadingPlain) + 52 + 16 +
                           text;
    // The screen limit is applied last, so it wins over the minimum. A plain notice with 100 of
    // text needs 32 + 52 + 16 + 100 = 200; under a notch 180 wide the minimum of 290 is used.
    return std::min(screenWidth - 80, std::max(notchSize.width() + 110, content));
}

QRectF frame(double width, const QRectF& screenFrame, QSizeF notchSize) {
    // Half of a 5% widening falls on each side: a width of 300 gives ceil(7.5) + 2 = 10, so a
    // panel 320 wide.
    const double margin = std::ceil(width * 0.05 * 0.5) + 2;
    const double height = notchSize.height() + extraDepth;
    return {screenFrame.center().x() - width / 2 - margin, screenFrame.bottom() - height, width + 2 * margin,
            height};
}

int reminderMinutes(double seconds) {
    // 89 seconds give 1 and 90 give 2; an event already begun also gives 1.
    const double minutes = std::round(seconds / 60);
    return minutes < 2 ? 1 : static_cast<int>(minutes);
}

} // namespace kuvo::NotchPeekLayout
