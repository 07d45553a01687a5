/*
 * Measures and paints a small badge made of the level as text followed by a battery outline, its
 * charge bar and its tip, and words the matching help. Measuring and painting use the same font,
 * text and spacing constants, so a change to the layout in one must be made in the other. Both do
 * nothing for a state without a battery.
 */
#include "Features/Notch/BatteryBadge.h"

#include "Features/Notch/NotchColors.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"
#include "Support/Text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace kuvo::BatteryBadge {

namespace {
constexpr double kBadgeSpacing = 5;
constexpr double kBadgeTipWidth = 2;
constexpr double kBadgeInsetX = 4;
constexpr double kBadgeInsetY = 3;

QFont badgeFont() {
    QFont font = kuvoFont(11, QFont::DemiBold, true);
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    return font;
}

QString badgeLevelText(const BatteryState& state) {
    return QString::number(state.level) + QLatin1Char('%');
}
} // namespace

QSizeF size(const BatteryState& state) {
    if (!state.hasBattery) return {};
    const QFontMetricsF metrics(badgeFont());
    const double text = metrics.horizontalAdvance(badgeLevelText(state));
    // Body, a gap of 1 and the tip: 23 + 1 + 2 = 26.
    const double glyph = bodyWidth + 1 + kBadgeTipWidth;
    return {kBadgeInsetX + text + kBadgeSpacing + glyph + kBadgeInsetX,
            kBadgeInsetY + std::max(metrics.height(), bodyHeight) + kBadgeInsetY};
}

// The 19 is the 23-wide body less 2 on either side. Level 50 gives 9.5; level 10 gives 1.9, raised
// to 2. There is no upper limit here, so the painter caps the result at 19.
double chargeWidth(int level) {
    return std::max(level * 19.0 / 100.0, 2.0);
}

// External power wins over a low level: 15 is green when plugged in and red otherwise. The limit
// belongs to red, so 20 is red and 21 white.
QColor chargeColor(const BatteryState& state) {
    if (state.isPluggedIn) return NotchColors::green();
    return state.level > 20 ? NotchColors::white(0.9) : NotchColors::red();
}

void paint(QPainter& painter, QPointF origin, const BatteryState& state) {
    if (!state.hasBattery) return;
    const QSizeF whole = size(state);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = badgeFont();
    const QFontMetricsF metrics(font);
    const QString text = badgeLevelText(state);
    const double midY = origin.y() + whole.height() / 2;
    double x = origin.x() + kBadgeInsetX;
    painter.setFont(font);
    painter.setPen(NotchColors::white(0.85));
    // drawText places the baseline, not the top; half of ascent minus descent below the middle
    // centres the line vertically.
    painter.drawText(QPointF(x, midY + (metrics.ascent() - metrics.descent()) / 2), text);
    x += metrics.horizontalAdvance(text) + kBadgeSpacing;

    const QRectF body(x, midY - bodyHeight / 2, bodyWidth, bodyHeight);
    painter.setPen(QPen(NotchColors::white(0.45), 1));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, so the 1-wide outline stays within the body.
    painter.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(chargeColor(state));
    painter.drawRoundedRect(QRectF(x + 2, midY - 4, std::min(chargeWidth(state.level), 19.0), 8), 2, 2);
    if (state.isPluggedIn) {
        const QRectF bolt(body.center().x() - 4, midY - 4, 8, 8);
        // A dark copy half a unit lower goes first, so the white bolt drawn over it keeps an edge
        // against the bar.
        Symbols::paint(painter, bolt.translated(0, 0.5), QStringLiteral("bolt.fill"), QColor(0, 0, 0, 200));
        Symbols::paint(painter, bolt, QStringLiteral("bolt.fill"), Qt::white);
    }
    painter.setBrush(NotchColors::white(0.45));
    painter.drawRoundedRect(QRectF(body.right() + 1, midY - 2.5, kBadgeTipWidth, 5), 1, 1);
    painter.restore();
}

QString batteryHelp(const BatteryState& state) {
    // Tested before the plug, so a battery that is both charging and plugged in reads as charging.
    if (state.isCharging) return T("Battery at %@%% · charging", state.level);
    if (state.isPluggedIn) return T("Battery at %@%% · plugged in", state.level);
    return T("Battery at %@%%", state.level);
}

QString tooltip(const BatteryState& state) {
    return batteryHelp(state) + T(" · click: Battery settings");
}

} // namespace kuvo::BatteryBadge
