/*
 * Draws a fixed row of dots; the widget's size and the painted rectangles come from the same
 * count, diameter and spacing, so they have to change together.
 */
#include "KuvoKit/KuvoStepDots.h"

#include "KuvoKit/KuvoTheme.h"
#include "Support/Text.h"

#include <QPainter>
#include <algorithm>

namespace kuvo {

KuvoStepDots::KuvoStepDots(int count, int current, QWidget* parent)
    : QWidget(parent), count_(std::max(count, 0)), current_(current) {
    setFixedSize(sizeHint());
    setAccessibleName(T("%@/%@", current + 1, count));
}

std::vector<QRect> KuvoStepDots::dotRects() const {
    std::vector<QRect> rects;
    for (int index = 0; index < count_; ++index)
        rects.emplace_back(index * (dot + spacing), 0, dot, dot);
    return rects;
}

QSize KuvoStepDots::sizeHint() const {
    if (count_ < 1) return {0, 0};
    // There is no gap after the last dot: 4 dots give 4 * 6 + 3 * 6 = 42 wide and 6 high.
    return {count_ * dot + (count_ - 1) * spacing, dot};
}

void KuvoStepDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    int index = 0;
    for (const QRect& rect : dotRects()) {
        // The index is zero-based; a current step outside the row leaves all dots dim.
        painter.setBrush(index++ == current_ ? KuvoTheme::textPrimary() : KuvoTheme::surfaceRaised());
        painter.drawEllipse(rect);
    }
}

} // namespace kuvo
