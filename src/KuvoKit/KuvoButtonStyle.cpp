/*
 * Draws a capsule button whose size comes from its font and text plus a padding chosen by control
 * size. Painting reads the enabled and pressed state afresh, and the neutral test decides both
 * fill and text colour, so the two always match.
 */
#include "KuvoKit/KuvoButtonStyle.h"

#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"

#include <QFontMetrics>
#include <QPainter>

namespace kuvo {

KuvoButtonStyle::KuvoButtonStyle(const QString& title, KuvoControlSize size, QWidget* parent)
    : QAbstractButton(parent), size_(size) {
    setText(title);
    setFont(kuvoFont(12, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool KuvoButtonStyle::isNeutral(KuvoControlSize size) {
    return size == KuvoControlSize::small || size == KuvoControlSize::mini;
}

// Disabled wins over pressed, so a button disabled while held down shows 0.4.
double KuvoButtonStyle::opacity(bool enabled, bool pressed) {
    if (!enabled) return 0.4;
    return pressed ? 0.75 : 1.0;
}

QSize KuvoButtonStyle::padding() const {
    return isNeutral(size_) ? QSize(10, 4) : QSize(14, 6);
}

// The padding counts on both sides: a regular title 40 wide and 15 high gives 40 + 28 by 15 + 12,
// so 68 by 27.
QSize KuvoButtonStyle::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * padding().width(),
            metrics.height() + 2 * padding().height()};
}

void KuvoButtonStyle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing, so fill and title fade together.
    painter.setOpacity(opacity(isEnabled(), isDown()));
    // Disabled, an accent button takes the neutral colours: faded white on faded accent cannot be read.
    const bool neutral = isNeutral(size_) || !isEnabled();
    const QRectF capsule = rect();
    painter.setPen(Qt::NoPen);
    // White type on the brand's own blue is 2.9:1; on the deep blue it is about 5:1.
    painter.setBrush(neutral ? KuvoSettingsMetrics::neutralButtonFill().resolve(this)
                             : KuvoTheme::accentDeep());
    // A radius of half the height turns the short ends into half circles.
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(neutral ? KuvoSettingsMetrics::textPrimary().resolve(this) : QColor(Qt::white));
    painter.setFont(font());
    painter.drawText(capsule, Qt::AlignCenter, text());
}

} // namespace kuvo
