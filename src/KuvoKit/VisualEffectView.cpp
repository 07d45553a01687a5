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

void VisualEffectView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), fill().resolve(this));
}

} // namespace kuvo
