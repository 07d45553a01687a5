/*
 * Paints a list of menu lines as an open menu: a soft shadow, a rounded panel, then the lines from
 * top to bottom. pictureSize() and paintEvent() both take their heights from lineHeight(), so the
 * fixed widget size and the drawn rows agree. The lines and the highlighted title are set at
 * construction and not changed afterwards, while light or dark is read from the palette at each
 * paint.
 */
#include "App/MenuSnapshotView.h"

#include "KuvoKit/KuvoColor.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace kuvo {

namespace {
// The margin on both sides and the panel make up the picture's width, 30 + 320 + 30 = 380, so
// these values and the public width change together.
constexpr int kMenuOuterMargin = 30;
constexpr int kMenuPanelWidth = 320;
constexpr int kMenuListPadding = 6;
} // namespace

MenuSnapshotView::MenuSnapshotView(std::vector<Line> lines, QString highlighted, QWidget* parent)
    : QWidget(parent), lines_(std::move(lines)), highlighted_(std::move(highlighted)) {
    // Measured from the member, because the parameter has already been moved from.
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
    // The fixed part is 2 × 6 + 2 × 30 = 72. A header, a separator and two items add 20 + 11 + 44,
    // which gives 147.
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
        // The widest and faintest copy comes first (i = 18, 9 px larger on each side) and the
        // smallest last (i = 3), so the tones add up towards the panel. With the 10 px shift the
        // largest reaches 19 px below the panel, which still fits the 30 px margin.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.28 * 0.12 * (1 - i / 20.0)));
        painter.drawRoundedRect(panel.adjusted(-i / 2.0, 10 - i / 2.0, i / 2.0, 10 + i / 2.0), 10 + i / 2.0,
                                10 + i / 2.0);
    }
    // In the look the menus have, as the tray's own menu follows it.
    const bool dark = kuvoIsDark(palette());
    const auto tone = [dark](double alpha) {
        return dark ? QColor::fromRgbF(1, 1, 1, static_cast<float>(alpha))
                    : QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha));
    };
    painter.setBrush(dark ? QColor::fromRgbF(0.17f, 0.17f, 0.18f) : QColor::fromRgbF(0.95f, 0.95f, 0.96f));
    painter.setPen(QPen(tone(0.12), 0.5));
    // Inset by half the pen's width, so the 0.5 px outline stays inside the panel.
    painter.drawRoundedRect(panel.adjusted(0.25, 0.25, -0.25, -0.25), 10, 10);

    // Section titles, shortcuts and the entries that cannot be chosen still read at 4.5:1.
    const QColor primary = tone(0.87);
    const QColor secondary = tone(0.62);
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
            // One pixel at offset 5 leaves 5 px above and below in a row of 11.
            painter.fillRect(QRectF(row.left() + 10, row.top() + 5, row.width() - 20, 1), tone(0.1));
            break;
        case Line::Kind::item: {
            // The highlight is found by title, so lines that share the title would light up
            // together; an empty title highlights nothing.
            const bool lit = !highlighted_.isEmpty() && line.title == highlighted_;
            if (lit) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(KuvoTheme::accentDeep());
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
            // The tick's 20 px are taken off whether or not the line is checked, which keeps the
            // titles aligned.
            inner.setLeft(inner.left() + 20);
            const QColor faint = lit ? ink : secondary;
            double trailing = 0;
            // The arrow wins over the shortcut: a submenu line that also has keys shows just the
            // arrow.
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
            // Keeps an 8 px gap before whatever is at the right. In a submenu line the 280 px left
            // after the insets become 280 − 9 − 8 = 263, and a longer title is elided.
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
