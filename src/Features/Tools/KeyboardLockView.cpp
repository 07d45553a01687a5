/*
 * Paints the veil and its centred column of symbol and three lines, and passes a click on. It
 * keeps no time itself: the owner pushes each new count through setRemaining(), which repaints
 * when the number differs.
 */
#include "Features/Tools/KeyboardLockView.h"

#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"
#include "Support/Text.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <array>

namespace kuvo {

KeyboardLockView::KeyboardLockView(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("KuvoKeyboardLock"));
    setCursor(Qt::ArrowCursor);
}

void KeyboardLockView::setRemaining(int seconds) {
    if (seconds == remaining_) return;
    remaining_ = seconds;
    update();
}

void KeyboardLockView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(0.55 * 255)));

    struct Line {
        QString text;
        QFont font;
        double opacity;
    };
    const std::array<Line, 3> lines{{
        {T("Keyboard locked"), kuvoFont(26, QFont::Bold), 1.0},
        {QString::number(remaining_), kuvoFont(64, QFont::Black, true), 1.0},
        {T("Clean away. Click anywhere to unlock."), kuvoFont(14), 0.75},
    }};
    constexpr double symbolSize = 54, spacing = 14;
    // Adds up the column's height first so it can be centred. With line heights of 30, 75 and 17
    // the total is 54 + 3 × 14 + 122 = 218, and on a height of 1080 it starts at 431.
    double total = symbolSize;
    for (const Line& line : lines)
        total += spacing + QFontMetrics(line.font).height();

    double y = (height() - total) / 2;
    Symbols::paint(painter, QRectF((width() - symbolSize) / 2, y, symbolSize, symbolSize),
                   QStringLiteral("keyboard"), Qt::white);
    y += symbolSize;
    for (const Line& line : lines) {
        y += spacing;
        // Must be measured as in the total above, or the column drifts off centre.
        const int lineHeight = QFontMetrics(line.font).height();
        painter.setOpacity(line.opacity);
        painter.setFont(line.font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, line.text);
        y += lineHeight;
    }
}

void KeyboardLockView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // Comes last because the action may hide this view and give it up for deletion.
    if (onTap_) onTap_();
}

} // namespace kuvo
