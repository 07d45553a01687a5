#include "Features/KeepAwake/KeepAwakeTimeField.h"

#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

namespace kuvo {

namespace M = KuvoSettingsMetrics;

KeepAwakeTimeField::KeepAwakeTimeField(QTime time, QWidget* parent) : QTimeEdit(time, parent) {
    setDisplayFormat(QStringLiteral("HH:mm"));
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    setFont(kuvoFont(13));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lineEdit()->setFrame(false);
    lineEdit()->setAutoFillBackground(false);
    applyColors();
}

QSize KeepAwakeTimeField::sizeHint() const {
    // The widest two-digit pair, so the field keeps its width whatever the time.
    const int text =
        static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(QStringLiteral("00:00"))));
    return {text + 2 * padding + 2, height};
}

void KeepAwakeTimeField::paintEvent(QPaintEvent*) {
    // The pill only; the edit field on top of it draws the digits.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(M::rowBorder().resolve(this), 1));
    painter.setBrush(M::pickerPillFill().resolve(this));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
}

void KeepAwakeTimeField::changeEvent(QEvent* event) {
    QTimeEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyColors();
}

void KeepAwakeTimeField::applyColors() {
    // Only the text and field roles are set here; the window role still comes from the parent and tells
    // the look.
    const QColor text = M::textPrimary().resolve(this);
    if (palette().color(QPalette::Text) == text && palette().color(QPalette::Base) == QColor(Qt::transparent))
        return;
    QPalette p = palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
}

} // namespace kuvo
