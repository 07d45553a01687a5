#include "App/MenuSnapshotView.h"

#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace kuvo {

namespace {
constexpr int kMenuOuterMargin = 30;
constexpr int kMenuPanelWidth = 320;
constexpr int kMenuListPadding = 6;
} // namespace

MenuSnapshotView::MenuSnapshotView(std::vector<Line> lines, QString highlighted, QWidget* parent)
    : QWidget(parent), lines_(std::move(lines)), highlighted_(std::move(highlighted)) {
    setFixedSize(pictureSize(lines_));
}

int MenuSnapshotView::lineHeight(const Line& line) {
    switch (line.kind) {
    case Line::Kind::header:
        return headerHeight;
    case Line::Kind::separator:
        return separatorHeight;
    case Line::Kind::item:
        break;
    }
    return itemHeight;
}

QSize MenuSnapshotView::pictureSize(const std::vector<Line>& lines) {
    int height = 2 * kMenuListPadding + 2 * kMenuOuterMargin;
    for (const Line& line : lines)
        height += lineHeight(line);
    return {width, height};
}

void MenuSnapshotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel(kMenuOuterMargin, kMenuOuterMargin, kMenuPanelWidth,
                       height() - 2.0 * kMenuOuterMargin);
    // The shadow: a few widening, fading copies of the panel below it.
    for (int i = 18; i > 0; i -= 3) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.28 * 0.12 * (1 - i / 20.0)));
        painter.drawRoundedRect(panel.adjusted(-i / 2.0, 10 - i / 2.0, i / 2.0, 10 + i / 2.0), 10 + i / 2.0,
                                10 + i / 2.0);
    }
    painter.setBrush(QColor::fromRgbF(0.95, 0.95, 0.96));
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.12), 0.5));
    painter.drawRoundedRect(panel.adjusted(0.25, 0.25, -0.25, -0.25), 10, 10);

    const QColor primary = QColor::fromRgbF(0, 0, 0, 0.85);
    const QColor secondary = QColor::fromRgbF(0, 0, 0, 0.5);
    double y = panel.top() + kMenuListPadding;
    for (const Line& line : lines_) {
        const double h = lineHeight(line);
        const QRectF row(panel.left(), y, panel.width(), h);
        switch (line.kind) {
        case Line::Kind::header:
            painter.setFont(kuvoFont(11, QFont::DemiBold));
            painter.setPen(secondary);
            painter.drawText(row.adjusted(12, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, line.title);
            break;
        case Line::Kind::separator:
            painter.fillRect(QRectF(row.left() + 10, row.top() + 5, row.width() - 20, 1),
                             QColor::fromRgbF(0, 0, 0, 0.1));
            break;
        case Line::Kind::item: {
            const bool lit = !highlighted_.isEmpty() && line.title == highlighted_;
            if (lit) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(KuvoTheme::accent());
                painter.drawRoundedRect(row.adjusted(5, 0, -5, 0), 5, 5);
            }
            const QColor ink = lit ? QColor(Qt::white) : line.enabled ? primary : secondary;
            QRectF inner = row.adjusted(10, 0, -10, 0);
            painter.setPen(ink);
            if (line.checked) {
                painter.setFont(kuvoFont(12, QFont::DemiBold));
                painter.drawText(QRectF(inner.left(), inner.top(), 20, h), Qt::AlignCenter,
                                 QStringLiteral("✓"));
            }
            inner.setLeft(inner.left() + 20);
            QColor faint = ink;
            faint.setAlphaF(ink.alphaF() * 0.55);
            double trailing = 0;
            if (line.submenu) {
                trailing = 9;
                Symbols::paint(painter, QRectF(inner.right() - 9, inner.center().y() - 4.5, 9, 9),
                               QStringLiteral("chevron.right"), faint);
            } else if (!line.keys.isEmpty()) {
                painter.setFont(kuvoFont(12));
                painter.setPen(faint);
                trailing = QFontMetricsF(painter.font()).horizontalAdvance(line.keys);
                painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, line.keys);
            }
            painter.setFont(kuvoFont(13));
            painter.setPen(ink);
            const QRectF title = inner.adjusted(0, 0, -(trailing + 8), 0);
            painter.drawText(
                title, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(painter.font()).elidedText(line.title, Qt::ElideRight, title.width()));
            break;
        }
        }
        y += h;
    }
}

} // namespace kuvo
