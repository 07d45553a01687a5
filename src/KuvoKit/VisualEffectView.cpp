/*
 * Fills a widget's whole rectangle with one flat colour; setTranslucent picks the opaque fill or
 * the tint and asks for a repaint to show it.
 */
#include "KuvoKit/VisualEffectView.h"

#include <QPainter>

namespace kuvo {

VisualEffectView::VisualEffectView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

const KuvoAdaptiveColor& VisualEffectView::fill() {
    static const KuvoAdaptiveColor color{kuvoHex(0x262626), kuvoHex(0xECECEC)};
    return color;
}

QColor VisualEffectView::tint(const QWidget* widget) {
    QColor color = fill().resolve(widget);
    // The alpha follows the widget's own palette: 0.86 lets 14 percent through in the dark look,
    // 0.78 lets 22 percent in the light one.
    color.setAlphaF(kuvoIsDark(widget->palette()) ? 0.86f : 0.78f);
    return color;
}

void VisualEffectView::setTranslucent(bool translucent) {
    translucent_ = translucent;
    update();
}

void VisualEffectView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The tint replaces what lies below, so it never darkens twice over another fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), translucent_ ? tint(this) : fill().resolve(this));
}

} // namespace kuvo
