/*
 * Paints the command bar from a snapshot: the query line, results and selection come in at
 * construction, and only the scroll offset changes here afterwards.
 * CommandBarPanelController::render() replaces the whole view when one of them changes, so a wheel
 * scroll lasts until the next replacement. Painting and hit testing share the same header, padding
 * and scroll arithmetic and have to be changed together. A click reports its row through the
 * callback, while typing stays with the input field.
 */
#include "Features/CommandBar/CommandBarView.h"

#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"
#include "Support/Text.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>

namespace kuvo {

namespace {

// Gap between a row's highlight and the panel's sides. It is only visual: rowAt() accepts clicks
// across the full width.
constexpr int commandViewRowInset = 6;

QColor commandViewWhite(double opacity) {
    QColor color(Qt::white);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace

CommandBarView::CommandBarView(QueryLine line, std::vector<Command> results, int selection,
                               std::function<void(int)> onRun, Icon icon, QWidget* parent)
    : QWidget(parent), line_(std::move(line)), results_(std::move(results)), selection_(selection),
      onRun_(std::move(onRun)), icon_(std::move(icon)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // A click on the list must not take the keyboard from the input field.
    setFocusPolicy(Qt::NoFocus);
    const int count = static_cast<int>(results_.size());
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs its
    // bounds in order. A selection past the end counts as the last row.
    const int rowBottom = listPadding + (std::clamp(selection_, 0, std::max(count - 1, 0)) + 1) * rowHeight;
    const int full = count * rowHeight + 2 * listPadding;
    // The widget has no geometry yet, so the list's height comes from listHeight(), which also
    // sizes the panel, and not from viewport().
    const int shown = listHeight(count, line_.query.isEmpty() && line_.marked.isEmpty());
    // Scrolls just far enough to put the selected row at the bottom of the list. If eight rows
    // were visible, selection 9 of 12 results would give an offset of two rows, within a limit of
    // four; selections 0 to 7 would give 0.
    if (count > 0) scroll_ = std::clamp(rowBottom + listPadding - shown, 0, std::max(full - shown, 0));
}

void CommandBarView::paintQuery(QPainter& painter, int textX) const {
    const QFont queryFont = kuvoFont(19);
    painter.setFont(queryFont);
    const QFontMetrics metrics(queryFont);
    // Centres the font's ascent plus descent in the line. For a line of 50 with ascent 18 and
    // descent 5, the baseline is 31, so the text spans 13 to 36.
    const int baseline = (queryLineHeight + metrics.ascent() - metrics.descent()) / 2;
    const int textWidth = width - textX - 18;
    if (line_.query.isEmpty() && line_.marked.isEmpty()) {
        painter.setPen(KuvoTheme::textSecondary());
        painter.drawText(textX, baseline,
                         metrics.elidedText(T("Search a feature or an app…"), Qt::ElideRight, textWidth));
        painter.fillRect(QRect(textX, baseline - metrics.ascent(), 1, metrics.height()), KuvoTheme::accent());
        return;
    }
    const auto advance = [&](qsizetype from, qsizetype count) {
        return metrics.horizontalAdvance(line_.query.mid(from, count));
    };
    const int cursorX = advance(0, line_.cursor);
    // The cursor stays in sight: a long query scrolls to the left as the cursor goes past the end.
    const int shift = std::max(0, cursorX + metrics.horizontalAdvance(line_.marked) - textWidth);
    const int x = textX - shift;
    // The two extra pixels keep a cursor standing exactly at textWidth from being clipped away.
    const QRect line(textX, 0, textWidth + 2, queryLineHeight);
    painter.save();
    painter.setClipRect(line, Qt::IntersectClip);
    if (line_.selectionLength > 0) {
        QColor selected = KuvoTheme::accent();
        selected.setAlphaF(0.45f);
        painter.fillRect(QRect(x + advance(0, line_.selectionStart), baseline - metrics.ascent(),
                               advance(line_.selectionStart, line_.selectionLength), metrics.height()),
                         selected);
    }
    painter.setPen(KuvoTheme::textPrimary());
    // The query is drawn in two pieces split at the cursor, so that a composition can be placed
    // between them.
    painter.drawText(x, baseline, line_.query.left(line_.cursor));
    int at = x + cursorX;
    if (!line_.marked.isEmpty()) {
        // The composition stands at the cursor, underlined, and what follows makes room for it.
        QFont underlined = queryFont;
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.drawText(at, baseline, line_.marked);
        painter.setFont(queryFont);
        at += metrics.horizontalAdvance(line_.marked);
    } else if (line_.selectionLength == 0) {
        painter.fillRect(QRect(at, baseline - metrics.ascent(), 1, metrics.height()), KuvoTheme::accent());
    }
    painter.drawText(at, baseline, line_.query.mid(line_.cursor));
    painter.restore();
}

// The controller adds headerHeight to this to size the panel, so a change here moves the panel's
// bottom edge as well. Beyond visibleRows the height stops growing and the rest is reached by
// scrolling.
int CommandBarView::listHeight(int results, bool queryEmpty) {
    if (results <= 0) return queryEmpty ? 0 : noMatchHeight;
    return rowHeight * std::min(results, visibleRows) + 2 * listPadding;
}

int CommandBarView::viewport() const {
    return std::max(height() - headerHeight, 0);
}

std::optional<int> CommandBarView::rowAt(QPoint point) const {
    if (results_.empty() || point.y() < headerHeight || point.x() < 0 || point.x() >= width)
        return std::nullopt;
    const int y = point.y() - headerHeight + scroll_ - listPadding;
    // Needed before the division, which rounds towards zero: a point in the padding above the
    // first row would otherwise count as row 0.
    if (y < 0) return std::nullopt;
    const int row = y / rowHeight;
    if (row >= static_cast<int>(results_.size())) return std::nullopt;
    return row;
}

void CommandBarView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The callback can lead to the controller's render(), which retires this view. It does so with
    // deleteLater(), so the view still exists when the call returns here.
    if (const auto row = rowAt(event->position().toPoint()); row && onRun_) onRun_(*row);
}

void CommandBarView::wheelEvent(QWheelEvent* event) {
    const int full = static_cast<int>(results_.size()) * rowHeight + 2 * listPadding;
    // A usual wheel notch is 120 units, so it moves the list by 40 pixels; turning up lowers the
    // offset. When the whole list fits, the upper limit is 0 and the list stays put.
    scroll_ = std::clamp(scroll_ - event->angleDelta().y() / 3, 0, std::max(full - viewport(), 0));
    update();
}

void CommandBarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    QPainterPath outline;
    outline.addRoundedRect(bounds, CommandBarView::cornerRadius, CommandBarView::cornerRadius);
    QColor material = KuvoTheme::panel();
    material.setAlphaF(0.96f);
    painter.fillPath(outline, material);
    // Keeps the divider and the rows inside the rounded corners. Later clips intersect with this
    // one for the same reason.
    painter.setClipPath(outline);

    // The query line.
    const int left = 18;
    const QRectF glass(left, (queryLineHeight - 17) / 2.0, 17, 17);
    Symbols::paint(painter, glass, QStringLiteral("magnifyingglass"), KuvoTheme::textSecondary());
    // The text starts at 45: the margin of 18, the glass of 17 and a gap of 10.
    paintQuery(painter, static_cast<int>(glass.right()) + 10);

    const bool hasList = !results_.empty() || !line_.query.isEmpty();
    if (hasList) {
        QColor divider = KuvoTheme::textSecondary();
        divider.setAlphaF(0.25f);
        painter.fillRect(QRectF(0, queryLineHeight, width, 1), divider);
    }
    if (!results_.empty()) {
        painter.save();
        // Without this clip, a row scrolled partly out at the top would paint over the query line.
        painter.setClipRect(QRect(0, headerHeight, width, viewport()), Qt::IntersectClip);
        for (int i = 0; i < static_cast<int>(results_.size()); ++i) {
            const QRect row(0, headerHeight + listPadding + i * rowHeight - scroll_, width, rowHeight);
            if (row.bottom() < headerHeight || row.top() > height()) continue;
            paintRow(painter, results_[static_cast<std::size_t>(i)], row, i == selection_);
        }
        painter.restore();
    } else if (!line_.query.isEmpty()) {
        QFont callout = kuvoFont(12);
        painter.setFont(callout);
        painter.setPen(KuvoTheme::textSecondary());
        painter.drawText(QRect(0, headerHeight, width, noMatchHeight), Qt::AlignCenter, T("Nothing matches"));
    }

    // The border comes last and unclipped, so no row covers it. Moving it in by half a pixel puts
    // the one-pixel pen on whole pixels, and the radius shrinks by as much to follow the outline.
    painter.setClipping(false);
    painter.setPen(QPen(commandViewWhite(0.12), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), CommandBarView::cornerRadius - 0.5,
                            CommandBarView::cornerRadius - 0.5);
}

// Fills the row from both ends: picture or symbol from the left, the Return hint from the right,
// and the two text lines in what remains.
void CommandBarView::paintRow(QPainter& painter, const Command& command, const QRect& rect,
                              bool selected) const {
    const QRect inner = rect.adjusted(commandViewRowInset, 0, -commandViewRowInset, 0);
    if (selected) {
        QPainterPath highlight;
        highlight.addRoundedRect(QRectF(inner), 8, 8);
        // The deep blue: white small type on the brand's own blue reads at under 3:1.
        painter.fillPath(highlight, KuvoTheme::accentDeep());
    }
    int x = inner.left() + 14;
    if (const QImage icon = icon_ ? icon_(command) : QImage(); !icon.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(x, inner.center().y() - 11, 22, 22), icon);
    } else {
        // The 15-pixel symbol is centred in the same 22-pixel slot a picture fills, 3.5 pixels in,
        // so titles line up in both kinds of row.
        const QRectF symbolBox(x + (22 - 15) / 2.0, inner.center().y() - 7.5, 15, 15);
        Symbols::paint(painter, symbolBox, command.symbol,
                       selected ? QColor(Qt::white) : KuvoTheme::textSecondary());
    }
    x += 22 + 11;

    int right = inner.right() - 14;
    if (selected) {
        QFont hintFont = kuvoFont(12, QFont::DemiBold);
        painter.setFont(hintFont);
        painter.setPen(QColor(Qt::white));
        const QString hint = QStringLiteral("\u21B5");
        const int hintWidth = QFontMetrics(hintFont).horizontalAdvance(hint);
        painter.drawText(QRect(right - hintWidth, inner.top(), hintWidth, inner.height()), Qt::AlignVCenter,
                         hint);
        // Has to come before textWidth is taken, or a long title would run under the hint.
        right -= hintWidth + 8;
    }
    const int textWidth = std::max(right - x, 0);
    const QFont titleFont = kuvoFont(13);
    const QFont subtitleFont = kuvoFont(10);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // Both lines count even when the subtitle is empty, so titles keep the same height in each
    // row.
    const int block = titleMetrics.height() + 1 + subtitleMetrics.height();
    const int top = inner.top() + (inner.height() - block) / 2;
    painter.setFont(titleFont);
    painter.setPen(selected ? QColor(Qt::white) : KuvoTheme::textPrimary());
    painter.drawText(x, top + titleMetrics.ascent(),
                     titleMetrics.elidedText(command.title, Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(selected ? commandViewWhite(0.92) : KuvoTheme::textSecondary());
    painter.drawText(x, top + titleMetrics.height() + 1 + subtitleMetrics.ascent(),
                     subtitleMetrics.elidedText(command.subtitle, Qt::ElideRight, textWidth));
}

} // namespace kuvo
