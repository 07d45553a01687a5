/*
 * Draws the onboarding card and lays out its content. Painting and the window mask share one
 * outline and one radius, so the visible card and the cut-out window keep the same form.
 */
#include "KuvoKit/KuvoOnboardingPanelChrome.h"

#include "KuvoKit/KuvoAppearance.h"
#include "KuvoKit/KuvoTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace kuvo {

namespace {
// Runs clockwise from the top left. Each lower corner is a quadratic curve with the corner itself
// as control point; at height 200 and radius 24, the right side turns inwards at y = 176.
QPainterPath cardShape(const QRectF& rect, double radius) {
    QPainterPath path;
    path.moveTo(rect.topLeft());
    path.lineTo(rect.topRight());
    path.lineTo(rect.right(), rect.bottom() - radius);
    path.quadTo(rect.bottomRight(), QPointF(rect.right() - radius, rect.bottom()));
    path.lineTo(rect.left() + radius, rect.bottom());
    path.quadTo(rect.bottomLeft(), QPointF(rect.left(), rect.bottom() - radius));
    path.closeSubpath();
    return path;
}
} // namespace

KuvoOnboardingPanelChrome::KuvoOnboardingPanelChrome(QSizeF size, QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
    // Rounds up so that a fractional size never cuts the content: 420.5 becomes 421.
    setFixedSize(
        QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))));
    setPalette(KuvoAppearances::palette(true));
    // With the fill off, Qt does not paint the palette's background into the corners outside the
    // curve.
    setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(sidePadding, topPadding, sidePadding, bottomPadding);
    layout->setSpacing(0);
    if (content_) layout->addWidget(content_, 0, Qt::AlignTop | Qt::AlignLeft);
    // The stretch takes the spare height and keeps the content at the top.
    layout->addStretch(1);
}

void KuvoOnboardingPanelChrome::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KuvoTheme::panel());
    painter.drawPath(cardShape(rect(), bottomRadius));
}

QRegion KuvoOnboardingPanelChrome::shape(QSize size) {
    return QRegion(cardShape(QRectF(QPointF(0, 0), QSizeF(size)), bottomRadius).toFillPolygon().toPolygon());
}

} // namespace kuvo
