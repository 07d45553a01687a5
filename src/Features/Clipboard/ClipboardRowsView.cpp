/*
 * Paints the history rows and turns pointer positions into row numbers, both from one fixed pitch
 * of row height plus spacing, so no geometry is stored per row. The controller holds the entries
 * and the selection: this widget reads them at each paint and reports entered and clicked rows
 * back. Missing previews are made by pool workers, which ask for another paint when they finish.
 */
#include "Features/Clipboard/ClipboardRowsView.h"

#include "Features/Clipboard/ClipboardPanelController.h"
#include "Features/Clipboard/ClipboardRow.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <chrono>
#include <cmath>

namespace kuvo {

ClipboardRowsView::ClipboardRowsView(ClipboardPanelController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setMouseTracking(true);
    relayout();
}

void ClipboardRowsView::relayout() {
    const auto count = controller_.items().size();
    // Three rows give 20 + 165 + 6 = 191. Zero needs its own case: count is unsigned, so count - 1
    // would wrap round to a huge number.
    const double height = count == 0 ? 0
                                     : 2 * margin + double(count) * ClipboardRow::height +
                                           double(count - 1) * ClipboardRow::spacing;
    setFixedHeight(int(std::ceil(height)));
    // Row numbers may now stand for other entries, so the next move over a row counts as entering
    // it.
    hovered_ = -1;
    update();
}

QRectF ClipboardRowsView::rowRect(int index) const {
    return {margin, margin + index * (ClipboardRow::height + ClipboardRow::spacing), width() - 2 * margin,
            ClipboardRow::height};
}

int ClipboardRowsView::rowAt(QPointF point) const {
    const double y = point.y() - margin;
    if (y < 0 || point.x() < margin || point.x() > width() - margin) return -1;
    // With a pitch of 58, y = 56 divides to row 0 but lies in the gap below its 55, so the row's
    // rectangle has the last word.
    const int index = int(y / (ClipboardRow::height + ClipboardRow::spacing));
    if (index >= int(controller_.items().size()) || !rowRect(index).contains(point)) return -1;
    return index;
}

void ClipboardRowsView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const auto& items = controller_.items();
    const double pitch = ClipboardRow::height + ClipboardRow::spacing;
    const int first = std::max(0, int((event->rect().top() - margin) / pitch));
    const int last = std::min(int(items.size()) - 1, int((event->rect().bottom() - margin) / pitch));
    const auto now = std::chrono::system_clock::now();
    const int previewSide = ClipboardRow::previewPixels(*window());
    for (int index = first; index <= last; ++index) {
        const ClipItem& item = items[std::size_t(index)];
        if (const ClipImage* image = item.imageContent(); image && !image->thumbnail(previewSide, false))
            requestPreview(item.id, *image, previewSide);
        ClipboardRow{item, index, true, index == controller_.selection()}.paint(painter, rowRect(index),
                                                                                *window(), now);
    }
}

void ClipboardRowsView::requestPreview(const QUuid& id, const ClipImage& image, int side) {
    if (previewsAsked_.contains(id)) return;
    // Marked before the work starts and never unmarked, so repaints in the meantime don't queue
    // the same entry again.
    previewsAsked_.insert(id);
    // Decoding a screenshot takes longer than a frame: the panel opens without waiting for it.
    QThreadPool::globalInstance()->start([image, side, view = QPointer(this)] {
        image.thumbnail(side, true);
        // The view is only tested and updated back on the application's thread, where widgets are
        // destroyed, so it can't vanish between the two.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [view] {
                    if (view) view->update();
                },
                Qt::QueuedConnection);
    });
}

void ClipboardRowsView::mouseMoveEvent(QMouseEvent* event) {
    const int index = rowAt(event->position());
    if (index == hovered_) return;
    hovered_ = index;
    // Entering a row; leaving one does nothing.
    if (index >= 0) controller_.hovered(index);
}

void ClipboardRowsView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = rowAt(event->position());
    // A click in a gap or margin must not reach commit, which hides the panel for an index out of
    // range.
    if (index >= 0) controller_.commit(index);
}

} // namespace kuvo
