/*
 * Wraps a base style and changes two details of how it draws. Every request still goes to the base
 * style, except the etching hint, which is answered here; the outline for checkable menu entries
 * is added on top of what the base has drawn.
 */
#include "KuvoKit/KuvoMenuStyle.h"

#include <QMenu>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace kuvo {

KuvoMenuStyle::KuvoMenuStyle(const QString& base) : QProxyStyle(base) {}

int KuvoMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returned) const {
    if (hint == SH_EtchDisabledText) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
}

void KuvoMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool mark = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    // Check boxes and radio buttons outside a `QMenu` keep the base style's look, as do calls that
    // pass no widget.
    if (!mark || !option || !painter || !qobject_cast<const QMenu*>(widget)) return;
    // A light menu's own outline reads well; a dark one's is a shade of the menu.
    if (option->palette.color(QPalette::Window).lightness() >= 128) return;
    QColor ink = option->palette.color(option->state & State_Enabled ? QPalette::Active : QPalette::Disabled,
                                       QPalette::Text);
    ink.setAlphaF(0.55f);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ink, 1));
    painter->setBrush(Qt::NoBrush);
    // The inset keeps the one-pixel line inside the rectangle: a 16 by 16 indicator gets a 13 by
    // 13 outline. An oblong one gets a centred square on its shorter side.
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    const double side = std::min(box.width(), box.height());
    const QRectF square(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    if (element == PE_IndicatorRadioButton)
        painter->drawEllipse(square);
    else
        painter->drawRoundedRect(square, 2, 2);
    painter->restore();
}

} // namespace kuvo
