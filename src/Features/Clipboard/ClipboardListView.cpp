/*
 * Paints the panel's frame, search header and empty state itself, and leaves the entries to a rows
 * widget inside a transparent scroll area below the header. Everything shown is read from the
 * controller at paint or layout time, and the controller's signals say what has to be renewed:
 * changed items lead to a new layout, a changed query to a repaint, and a changed selection to a
 * repaint of the rows. The layout's top margin and the painted header share the same height
 * constant, so they have to change together.
 */
#include "Features/Clipboard/ClipboardListView.h"

#include "Features/Clipboard/ClipboardPanelController.h"
#include "Features/Clipboard/ClipboardRow.h"
#include "Features/Clipboard/ClipboardRowsView.h"
#include "Features/Clipboard/PanelKey.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"
#include "Support/ShortcutText.h"
#include "Support/Text.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kuvo {
namespace {

constexpr double headerPaddingX = 16;

// The list scrolls with the page keys once the panel has the focus, but draws no focus: taking it on
// each opening repaints nothing (a plain scroll area would repaint the whole list a second time).
class ClipboardListScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
};

} // namespace

ClipboardListView::ClipboardListView(ClipboardPanelController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller), scroll_(new ClipboardListScrollArea(this)),
      rows_(new ClipboardRowsView(controller)) {
    setObjectName(QStringLiteral("kuvo.clipboard.list"));
    auto* layout = new QVBoxLayout(this);
    // Keeps 43 pixels free at the top: 42 for the header and one for the divider, both drawn by
    // paintEvent.
    layout->setContentsMargins(0, headerHeight + 1, 0, 0);
    layout->setSpacing(0);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    // Clear through palettes, not a style sheet, which would polish every opening's new view slowly.
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the rows here. setWidget also switches on the widget's
    // background filling, so switching it off has to come after this call or the rows would cover
    // the rounded background.
    scroll_->setWidget(rows_);
    rows_->setAutoFillBackground(false);
    layout->addWidget(scroll_);
    connect(&controller_, &ClipboardPanelController::itemsChanged, this, &ClipboardListView::refresh);
    connect(&controller_, &ClipboardPanelController::queryChanged, this, qOverload<>(&QWidget::update));
    // Only a selection made with the keyboard scrolls. Following a hover would slide another row
    // under the resting pointer, which would select that one in turn.
    connect(&controller_, &ClipboardPanelController::selectionChanged, this, [this] {
        rows_->update();
        if (controller_.selectionFromKeyboard()) scrollTo(controller_.selection());
    });
    // The signals report later changes only, so the entries already present are laid out here.
    refresh();
}

// Hiding the scroll area when there are no entries leaves the space under the header to the empty
// state, which this widget paints itself.
void ClipboardListView::refresh() {
    rows_->relayout();
    scroll_->setVisible(!controller_.items().empty());
    update();
}

void ClipboardListView::scrollTo(int index) {
    if (index < 0 || std::size_t(index) >= controller_.items().size()) return;
    const QRectF row = rows_->rowRect(index);
    QScrollBar* bar = scroll_->verticalScrollBar();
    // The top is rounded down and the bottom up, so a row with fractional edges is counted in
    // full.
    const int top = int(row.top());
    const int bottom = int(std::ceil(row.bottom()));
    const int viewport = scroll_->viewport()->height();
    // Not laid out yet: the first rows show anyway.
    if (viewport < ClipboardRow::height) return;
    // With a viewport of 300 at position 100, the range 100 to 400 shows: a row from 60 to 104
    // moves the bar to 60, one from 406 to 450 moves it to 150, and one lying inside leaves it
    // alone.
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport)
        bar->setValue(bottom - viewport);
}

void ClipboardListView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    // The half-pixel inset puts the one-pixel outline on pixel centres; on whole coordinates
    // antialiasing would smear it over two pixels and the edge would cut half of it off.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    p.fillPath(shape, dark ? QColor(36, 36, 40, 245) : QColor(246, 246, 248, 245));
    p.setPen(QPen(QColor(255, 255, 255, 31), 1));
    p.drawPath(shape);

    const QColor secondary = KuvoSettingsMetrics::textSecondary().resolve(this);
    const QColor tertiary = KuvoSettingsMetrics::textTertiary().resolve(this);
    const QString& query = controller_.query();

    // Header: magnifying glass, the search or its placeholder, the key hint.
    const double midY = headerHeight / 2.0;
    double x = headerPaddingX;
    Symbols::paint(p, QRectF(x, midY - 7, 14, 14), QStringLiteral("magnifyingglass"),
                   query.isEmpty() ? tertiary : secondary);
    x += 14 + 8;
    const QString hint = T("↑↓ or Super+1–9 select · ↩ paste · %@ pin · %@ delete",
                           shortcutText(PanelKey::pin), shortcutText(PanelKey::removal));
    const QFont hintFont = kuvoFont(8);
    const double hintWidth = QFontMetricsF(hintFont).horizontalAdvance(hint);
    // The hint is measured first and set against the right edge; the query gets what remains. At a
    // width of 600 and a hint of 300, the hint starts at 284 and the query runs from 38 for 238
    // pixels, with a gap of 8 between them. In a narrow panel the query's width stops at zero
    // instead of turning negative.
    const double hintLeft = width() - headerPaddingX - hintWidth;
    const QFont queryFont = kuvoFont(13, QFont::Medium);
    p.setFont(queryFont);
    p.setPen(query.isEmpty() ? tertiary : KuvoSettingsMetrics::textPrimary().resolve(this));
    const QString shown = query.isEmpty() ? T("Type to search…") : query;
    p.drawText(QRectF(x, 0, std::max(0.0, hintLeft - 8 - x), headerHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(queryFont).elidedText(shown, Qt::ElideRight, std::max(0.0, hintLeft - 8 - x)));
    p.setFont(hintFont);
    p.setPen(tertiary);
    p.drawText(QRectF(hintLeft, 0, hintWidth + 1, headerHeight), Qt::AlignVCenter | Qt::AlignLeft, hint);

    QColor divider = KuvoSettingsMetrics::textTertiary().resolve(this);
    divider.setAlphaF(divider.alphaF() * 0.5f);
    p.fillRect(QRectF(0, headerHeight, width(), 1), divider);

    if (!controller_.items().empty()) return;
    // Empty state, centred in the space under the header.
    const QRectF area(0, headerHeight + 1, width(), height() - headerHeight - 1);
    const QString title = query.isEmpty() ? T("Nothing copied yet") : T("Nothing matches “%@”", query);
    const QString caption =
        query.isEmpty() ? T("Copy something with Ctrl+C and it will appear here") : QString();
    const QFont titleFont = kuvoFont(13);
    const QFont captionFont = kuvoFont(11);
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double captionHeight = caption.isEmpty() ? 0 : QFontMetricsF(captionFont).height() + 10;
    // The symbol, a gap of 10, the title and, if there is one, the caption with its own gap are
    // centred as one block. A title of 16 and a caption line of 14 give 30 + 10 + 16 + 24 = 80, so
    // drawing starts 40 above the centre.
    const double block = 30 + 10 + titleHeight + captionHeight;
    double y = area.center().y() - block / 2;
    Symbols::paint(p, QRectF(area.center().x() - 15, y, 30, 30),
                   query.isEmpty() ? QStringLiteral("clipboard") : QStringLiteral("magnifyingglass"),
                   tertiary);
    y += 40;
    p.setFont(titleFont);
    p.setPen(secondary);
    // Eliding in the middle keeps both the start of the sentence and the end of a long query
    // visible.
    p.drawText(QRectF(16, y, width() - 32, titleHeight), Qt::AlignCenter,
               QFontMetricsF(titleFont).elidedText(title, Qt::ElideMiddle, width() - 32));
    if (caption.isEmpty()) return;
    y += titleHeight + 10;
    p.setFont(captionFont);
    p.setPen(tertiary);
    p.drawText(QRectF(16, y, width() - 32, captionHeight), Qt::AlignHCenter | Qt::AlignTop, caption);
}

} // namespace kuvo
