/*
 * Draws the switcher's panel by hand and keeps a grid of child cell widgets in step with the
 * model. The model's change signal leads to modelChanged, which rebuilds the cells only when their
 * windows or size differ, then refreshes their state and lays them out; its selection signal only
 * scrolls. Layout and scrolling both end in scrollTo, which limits the offset, moves the cells'
 * container inside the clipping widget and writes the cell frames back to the model. The header,
 * the empty state and the outline are painted on the panel itself.
 */
#include "Features/WindowSwitcher/SwitcherView.h"

#include "Features/WindowSwitcher/SwitcherItem.h"
#include "Features/WindowSwitcher/SwitcherKeys.h"
#include "Features/WindowSwitcher/SwitcherModel.h"
#include "Features/WindowSwitcher/SwitcherPanelController.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"
#include "Support/ShortcutText.h"
#include "Support/Text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {

// Space above the first row, inside the scrolled area: unscrolled, that row starts at 30 + 4 = 34
// in the view.
constexpr double viewGridTopInset = 4;

QColor viewWithAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// The third level of text, below primary and secondary.
QColor viewTertiary() {
    return viewWithAlpha(KuvoTheme::textSecondary(), 0.6);
}

} // namespace

SwitcherView::SwitcherView(SwitcherModel& model, std::function<void(int)> onClick, QWidget* parent)
    : QWidget(parent), model_(model), onClick_(std::move(onClick)), clip_(new QWidget(this)),
      cells_(new QWidget(clip_)) {
    setObjectName(QStringLiteral("KuvoSwitcherView"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Qt sends moves without a pressed button only to widgets that ask for them, and children do
    // not inherit the setting, so each layer sets it.
    setMouseTracking(true);
    clip_->setMouseTracking(true);
    cells_->setMouseTracking(true);
    connect(&model_, &SwitcherModel::changed, this, &SwitcherView::modelChanged);
    connect(&model_, &SwitcherModel::selectionChanged, this, &SwitcherView::scrollToSelection);
    // The signals report only later changes, so the first cells are made here.
    modelChanged();
}

void SwitcherView::modelChanged() {
    const auto& windows = model_.windows();
    // Compares lengths as well as ids, in order. A changed title or icon alone does not count as a
    // different window.
    const bool same = std::equal(windows.begin(), windows.end(), items_.begin(), items_.end(),
                                 [](const SwitcherWindow& window, const SwitcherItem* item) {
                                     return window.id == item->window().id;
                                 });
    // All cells are built with one size, so the first speaks for the rest.
    if (!same || (!items_.empty() && QSizeF(items_.front()->size()) != model_.itemSize)) rebuildItems();
    const auto& thumbnails = model_.thumbnails();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // From here the cells and windows match in number and order, so one index serves both. A
        // missing preview becomes a null image.
        const auto found = model_.showThumbnails ? thumbnails.find(windows[i].id) : thumbnails.end();
        items_[i]->setState(found != thumbnails.end() ? found->second : QImage(), model_.showThumbnails,
                            static_cast<int>(i) == model_.selection());
        items_[i]->setIcon(windows[i].icon);
    }
    clip_->setVisible(!items_.empty());
    layoutItems();
    update();
}

void SwitcherView::rebuildItems() {
    for (SwitcherItem* item : items_) {
        item->hide();
        // Deletion waits for the event loop, so a cell whose handler is still running is not freed
        // under it; hiding takes it off the panel at once.
        item->deleteLater();
    }
    items_.clear();
    const QSize size = model_.itemSize.toSize();
    const auto& windows = model_.windows();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        // The captured index stays right because any change in the order of ids rebuilds the
        // cells.
        auto* item = new SwitcherItem(
            windows[i], size, [this, i] { onClick_(static_cast<int>(i)); }, cells_);
        item->show();
        items_.push_back(item);
    }
}

void SwitcherView::layoutItems() {
    const double spacing = SwitcherModel::spacing, padding = SwitcherModel::padding;
    const double top = SwitcherPanelController::gridTop;
    clip_->setGeometry(0, static_cast<int>(top), width(), std::max(0, height() - static_cast<int>(top)));
    // At least one column, since the count divides below.
    const int columns = std::max(model_.columns(), 1);
    const QSizeF cell = model_.itemSize;
    const int count = static_cast<int>(items_.size());
    // Division rounded up: 7 windows in 3 columns give (7 + 2) / 3 = 3 rows, and no windows give
    // 0.
    const int rows = (count + columns - 1) / columns;
    const double gridWidth = columns * cell.width() + (columns - 1) * spacing;
    const double left = std::max(padding, (width() - gridWidth) / 2);
    // The remainder is the column, the quotient the row. Each position is rounded from the exact
    // value, so rounding errors do not add up along a row.
    for (int i = 0; i < count; ++i)
        items_[static_cast<std::size_t>(i)]->move(
            static_cast<int>(std::lround(left + (i % columns) * (cell.width() + spacing))),
            static_cast<int>(std::lround(viewGridTopInset + (i / columns) * (cell.height() + spacing))));
    const double contentHeight =
        rows == 0 ? 0 : viewGridTopInset + rows * cell.height() + (rows - 1) * spacing + padding;
    cells_->resize(width(), static_cast<int>(std::ceil(contentHeight)));
    // Applies the kept offset again, because the content may now be shorter, and reports the moved
    // cells.
    scrollTo(scrollOffset_);
}

void SwitcherView::scrollTo(int offset) {
    // Content 500 high in a 300 high clip scrolls 200 at most, so a request for 250 gives 200. The
    // inner maximum keeps the upper bound from falling below 0 when everything fits.
    scrollOffset_ = std::clamp(offset, 0, std::max(0, cells_->height() - clip_->height()));
    cells_->move(0, -scrollOffset_);
    reportCellFrames();
}

void SwitcherView::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch is 120 units, so it scrolls 60 points; a positive delta moves back
    // towards the top.
    scrollTo(scrollOffset_ - event->angleDelta().y() / 2);
    event->accept();
}

void SwitcherView::setTranslucent(bool translucent) {
    translucent_ = translucent;
    update();
}

void SwitcherView::reportCellFrames() {
    // Adds both containers' positions to reach the view's coordinates. With the clip at 30 and a
    // scroll of 50, a cell at 4 is reported at 30 - 50 + 4 = -16; cells scrolled out of sight are
    // reported too.
    const QPointF origin = QPointF(clip_->pos()) + QPointF(cells_->pos());
    std::map<int, QRectF> frames;
    for (std::size_t i = 0; i < items_.size(); ++i)
        frames[static_cast<int>(i)] = QRectF(origin + QPointF(items_[i]->pos()), QSizeF(items_[i]->size()));
    model_.cellFrames = std::move(frames);
}

void SwitcherView::scrollToSelection() {
    const int selection = model_.selection();
    // The selection may lie outside the present cells; then there is nothing to scroll to.
    if (selection < 0 || selection >= static_cast<int>(items_.size())) return;
    // The least scrolling that shows the whole cell.
    const QRect cell = items_[static_cast<std::size_t>(selection)]->geometry();
    // QRect's bottom is the last row inside it, hence the + 1. A cell at 204, 150 high, ends at
    // 354, so a 300 high clip scrolls to 54.
    if (cell.top() < scrollOffset_)
        scrollTo(cell.top());
    else if (cell.bottom() + 1 > scrollOffset_ + clip_->height())
        scrollTo(cell.bottom() + 1 - clip_->height());
}

void SwitcherView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Layout comes first, because the scrolling reads the new cell positions and clip height.
    layoutItems();
    scrollToSelection();
}

void SwitcherView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath outline;
    outline.addRoundedRect(bounds, cornerRadius, cornerRadius);
    QColor material = KuvoTheme::surface();
    material.setAlphaF(translucent_ ? 0.92f : 1.0f);
    painter.fillPath(outline, material);

    // The header row: 20 in from the sides, 10 from the top, 30 high.
    const QString& filter = model_.filter();
    // The header ends where the grid begins: 30 - 10 leaves 20, which puts the 12 high glass at 10
    // + 4 = 14.
    const double headerTop = 10, headerHeight = SwitcherPanelController::gridTop - headerTop;
    const QRectF glass(20, headerTop + (headerHeight - 12) / 2, 12, 12);
    Symbols::paint(painter, glass, QStringLiteral("magnifyingglass"),
                   filter.isEmpty() ? viewTertiary() : KuvoTheme::textSecondary());
    const QRectF textBox(glass.right() + 8, headerTop, std::max(0.0, bounds.width() - glass.right() - 8 - 20),
                         headerHeight);
    if (filter.isEmpty()) {
        const QFont hintFont = kuvoFont(11);
        painter.setFont(hintFont);
        // Small type: the secondary grey, not the faded one, keeps it readable on the panel.
        painter.setPen(KuvoTheme::textSecondary());
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(hintFont).elidedText(
                             T("Type to search · %@ close · %@ minimize · %@ hide app · %@ close app",
                               shortcutText(SwitcherKey::close), shortcutText(SwitcherKey::minimize),
                               shortcutText(SwitcherKey::hideApp), shortcutText(SwitcherKey::quitApp)),
                             Qt::ElideRight, textBox.width()));
    } else {
        const QFont queryFont = kuvoFont(13, QFont::Medium);
        painter.setFont(queryFont);
        painter.setPen(KuvoTheme::textPrimary());
        // Cut on the left, so the characters typed last stay visible.
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(queryFont).elidedText(filter, Qt::ElideLeft, textBox.width()));
    }

    if (model_.windows().empty()) {
        // The empty state, centred below the header.
        const QFont textFont = kuvoFont(12);
        const QString text = T("No window matches “%@”", filter);
        const double below = SwitcherPanelController::gridTop;
        const double textHeight = QFontMetricsF(textFont).height();
        // Icon, gap and text line; the text's offset of 28 below is the same 22 + 6. In a 230 high
        // panel with a 16 high line, the block is 44 and starts at 30 + (200 - 44) / 2 = 108.
        const double block = 22 + 6 + textHeight;
        const double top = below + (bounds.height() - below - block) / 2;
        Symbols::paint(painter, QRectF(bounds.center().x() - 11, top, 22, 22),
                       QStringLiteral("magnifyingglass"), viewTertiary());
        painter.setFont(textFont);
        painter.setPen(KuvoTheme::textSecondary());
        painter.drawText(QRectF(12, top + 28, bounds.width() - 24, textHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         QFontMetricsF(textFont).elidedText(text, Qt::ElideMiddle, bounds.width() - 24));
    }

    painter.setPen(QPen(viewWithAlpha(Qt::white, 0.12), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide straddles its path, so half a point of inset keeps the line inside the panel,
    // and the radius shrinks by the same half to follow the corner.
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    // The cells are child widgets and paint after this event, so the signal marks the panel's own
    // drawing.
    Q_EMIT painted();
}

} // namespace kuvo
