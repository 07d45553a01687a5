/*
 * Paints one cell of the grid by hand and passes left clicks to a callback. The setters store a
 * new picture or flag and ask for a repaint only when something differs; paintEvent() then lays
 * the cell out from its fixed size and the font metrics. With previews on, paintPreview() gets the
 * height the text leaves; otherwise a 60 unit icon and the text are centred as one block. Both
 * ways use paintIcon(), which falls back to paintWindowSymbol() while the window has no icon.
 */
#include "Features/WindowSwitcher/SwitcherItem.h"

#include "KuvoKit/KuvoTheme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kuvo {

namespace {

constexpr double itemPadding = 8;
constexpr double itemGap = 6;
constexpr double previewRadius = 8;
constexpr double badgeSide = 26;
constexpr double badgeInset = 4;

QColor itemWithAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QPainterPath itemRounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

SwitcherItem::SwitcherItem(SwitcherWindow window, QSize size, std::function<void()> onClick, QWidget* parent)
    : QWidget(parent), window_(std::move(window)), onClick_(std::move(onClick)) {
    setFixedSize(size);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

void SwitcherItem::setState(const QImage& thumbnail, bool showThumbnails, bool isSelected) {
    // cacheKey() tells images apart without comparing pixels, so a call that changes nothing costs
    // no repaint.
    if (thumbnail.cacheKey() == thumbnail_.cacheKey() && showThumbnails == showThumbnails_ &&
        isSelected == isSelected_)
        return;
    thumbnail_ = thumbnail;
    showThumbnails_ = showThumbnails;
    isSelected_ = isSelected;
    update();
}

void SwitcherItem::setIcon(const QImage& icon) {
    if (icon.cacheKey() == window_.icon.cacheKey()) return;
    window_.icon = icon;
    update();
}

void SwitcherItem::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // The press is tested against the rounded outline, so the corners cut off by the radius do
    // nothing. An empty onClick_ is allowed.
    if (itemRounded(QRectF(rect()), radius).contains(event->position()) && onClick_) onClick_();
}

void SwitcherItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    if (isSelected_)
        painter.fillPath(itemRounded(bounds, radius), itemWithAlpha(KuvoTheme::textPrimary(), 0.18));

    const QRectF inner = bounds.adjusted(itemPadding, itemPadding, -itemPadding, -itemPadding);
    const QFont titleFont = kuvoFont(12, QFont::Medium);
    const QFont appFont = kuvoFont(10);
    const QFontMetricsF titleMetrics(titleFont), appMetrics(appFont);
    const int titleLines = showThumbnails_ ? 1 : 2;
    // Two lines are elided as one line of twice the width: a 152 wide tile has 136 inside, so the
    // title is cut at 272. Word wrap can leave part of a line empty and so need a third, which is
    // why titleHeight is capped below.
    const QString title = titleMetrics.elidedText(window_.title, Qt::ElideRight, inner.width() * titleLines);
    const QRectF titleNeed =
        titleMetrics.boundingRect(QRectF(0, 0, inner.width(), titleMetrics.height() * titleLines),
                                  Qt::AlignHCenter | Qt::TextWordWrap, title);
    const double titleHeight = std::min(titleNeed.height(), titleMetrics.height() * titleLines);
    const double textHeight = titleHeight + 2 + appMetrics.height();

    double top = inner.top();
    if (showThumbnails_) {
        // A 210 by 168 tile has 194 by 152 inside, so text 30 high leaves the preview 152 - 6 - 30
        // = 116.
        const QRectF area(inner.left(), top, inner.width(), inner.height() - itemGap - textHeight);
        paintPreview(painter, area);
        top = area.bottom() + itemGap;
    } else {
        // A 152 by 132 tile is 116 high inside; with text 44 high the block is 110 and starts 3
        // below the inner top.
        const double block = 60 + itemGap + textHeight;
        top = inner.top() + (inner.height() - block) / 2;
        paintIcon(painter, QRectF(inner.center().x() - 30, top, 60, 60), 1.0);
        top += 60 + itemGap;
    }

    painter.setFont(titleFont);
    painter.setPen(KuvoTheme::textPrimary());
    painter.drawText(
        QRectF(inner.left(), top, inner.width(), titleHeight),
        Qt::AlignHCenter | Qt::AlignTop | (titleLines > 1 ? Qt::TextWordWrap : Qt::TextSingleLine), title);
    painter.setFont(appFont);
    // On the lighter tile of the chosen window the secondary grey would read at under 3:1.
    painter.setPen(isSelected_ ? KuvoTheme::textDetail() : KuvoTheme::textSecondary());
    painter.drawText(QRectF(inner.left(), top + titleHeight + 2, inner.width(), appMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     appMetrics.elidedText(window_.appName, Qt::ElideRight, inner.width()));
}

void SwitcherItem::paintPreview(QPainter& painter, const QRectF& area) const {
    const QPainterPath outline = itemRounded(area, previewRadius);
    // The saved state is restored before the border and badges are drawn, so the clip applies to
    // the picture or placeholder alone.
    painter.save();
    painter.setClipPath(outline);
    if (!thumbnail_.isNull()) {
        QSizeF size = thumbnail_.deviceIndependentSize();
        // The whole picture stays visible: 1600 by 900 in an area of 194 by 116 becomes 194 by
        // 109.1, with about 3.4 free above and below.
        size.scale(area.size(), Qt::KeepAspectRatio);
        const QRectF target(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
                            size.width(), size.height());
        painter.drawImage(target, thumbnail_);
    } else {
        painter.fillPath(outline, itemWithAlpha(KuvoTheme::textPrimary(), 0.06));
        paintIcon(painter, QRectF(area.center().x() - 23, area.center().y() - 23, 46, 46), 0.9);
    }
    painter.restore();
    painter.setPen(QPen(itemWithAlpha(Qt::white, 0.12), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide straddles its path, so the inset of 0.5 keeps the whole line inside the area;
    // the radius shrinks by the same 0.5 to follow the outline.
    painter.drawPath(itemRounded(area.adjusted(0.5, 0.5, -0.5, -0.5), previewRadius - 0.5));

    if (!window_.icon.isNull()) {
        const QRectF badge(area.right() - badgeInset - badgeSide, area.bottom() - badgeInset - badgeSide,
                           badgeSide, badgeSide);
        // A soft shadow under the badge, so it reads over any preview.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawRoundedRect(badge.adjusted(-1, -1, 1, 1), 7, 7);
        painter.drawImage(badge, window_.icon);
    }
    if (window_.isMinimized)
        paintMinimizedBadge(painter, QRectF(area.right() - badgeInset - 15, area.top() + badgeInset, 15, 15));
}

void SwitcherItem::paintIcon(QPainter& painter, const QRectF& rect, double opacity) const {
    painter.save();
    // The opacity holds for the icon and the symbol alike, and restore() keeps it from reaching
    // what the caller draws next.
    painter.setOpacity(opacity);
    if (!window_.icon.isNull())
        painter.drawImage(rect, window_.icon);
    else
        paintWindowSymbol(painter, rect, KuvoTheme::textSecondary());
    painter.restore();
}

void SwitcherItem::paintWindowSymbol(QPainter& painter, const QRectF& rect, const QColor& color) {
    // A window with its title bar, fitted within the square with the proportions of a wide window.
    const double width = rect.width(), height = rect.height() * 0.78;
    const QRectF frame(rect.left(), rect.center().y() - height / 2, width, height);
    const double line = std::max(1.0, width / 16);
    painter.save();
    painter.setPen(QPen(color, line));
    painter.setBrush(Qt::NoBrush);
    // Half the line width comes off each side, so the stroke does not spill over the frame.
    const QRectF inset = frame.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.drawRoundedRect(inset, width / 8, width / 8);
    const double bar = inset.top() + height * 0.24;
    painter.drawLine(QPointF(inset.left(), bar), QPointF(inset.right(), bar));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // This is a radius: at width 60 it is 3.33, and the centres stand 8.67 apart, which leaves 2
    // between neighbouring dots.
    const double dot = width / 18;
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(inset.left() + width * 0.12 + i * dot * 2.6, (inset.top() + bar) / 2),
                            dot, dot);
    painter.restore();
}

void SwitcherItem::paintMinimizedBadge(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0x95, 0x00));
    painter.drawRoundedRect(rect, rect.width() * 0.22, rect.width() * 0.22);
    // An arrow down and to the right, into the corner.
    QPen pen(Qt::white, std::max(1.2, rect.width() / 9));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // On a badge 15 wide, 4.2 comes off each side and leaves 6.6 for the arrow. Each stroke of its
    // head runs back from the tip for 55 percent of that, about 3.6.
    const QRectF inner =
        rect.adjusted(rect.width() * 0.28, rect.height() * 0.28, -rect.width() * 0.28, -rect.height() * 0.28);
    painter.drawLine(inner.topLeft(), inner.bottomRight());
    painter.drawLine(inner.bottomRight(), QPointF(inner.right(), inner.top() + inner.height() * 0.45));
    painter.drawLine(inner.bottomRight(), QPointF(inner.left() + inner.width() * 0.45, inner.bottom()));
    painter.restore();
}

} // namespace kuvo
