/*
 * Paints a capsule button and gives it its keys, each of which ends in the same clicked signal as
 * the mouse.
 */
#include "KuvoKit/KuvoPillButton.h"

#include "KuvoKit/KuvoTheme.h"

#include <QPainter>
#include <QShortcut>
#include <vector>

namespace kuvo {

KuvoPillButton::KuvoPillButton(const QString& title, bool isPrimary, QWidget* parent)
    : QAbstractButton(parent), primary_(isPrimary) {
    setText(title);
    setAccessibleName(title);
    setFont(KuvoTheme::Font::button());
    setFixedSize(pillSize);
    setCursor(Qt::PointingHandCursor);
    // Qt has separate codes for the main Return key and the keypad's Enter, so the primary button
    // needs both.
    const std::vector<int> keys =
        isPrimary ? std::vector<int>{Qt::Key_Return, Qt::Key_Enter} : std::vector<int>{Qt::Key_Escape};
    for (const int key : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // Works wherever the focus is in the window. Two enabled buttons of the same kind in one
        // window would make the key ambiguous, and Qt then emits activatedAmbiguously instead of
        // activated.
        shortcut->setContext(Qt::WindowShortcut);
        // click() does nothing on a disabled button, so the keys obey the enabled state too.
        connect(shortcut, &QShortcut::activated, this, &QAbstractButton::click);
    }
}

void KuvoPillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // White type on the brand's own blue is 2.9:1; on the deep blue it is about 5:1.
    QColor fill = primary_ ? KuvoTheme::accentDeep() : KuvoTheme::surface();
    if (isDown()) fill = fill.darker(115);
    painter.setBrush(fill);
    const QRectF pill = rect();
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setPen(KuvoTheme::textPrimary());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace kuvo
