/*
 * Turns drag events into the model's drop-zone state and a final delivery. eventFilter maps
 * entering, moving, leaving and dropping to entered, updated, exited and performed. The first two
 * set the zone under the pointer, the last two clear it. zone reads the panel's state afresh on
 * each call, so the answer for one position can change as the panel opens.
 */
#include "Features/Notch/Tray/NotchDropDelegate.h"

#include "Features/Notch/NotchModel.h"
#include "Features/Notch/Tray/DroppedFiles.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace kuvo {

NotchDropDelegate::NotchDropDelegate(NotchModel& model, std::function<QRectF()> airDropFrame, Deliver deliver,
                                     QObject* parent)
    : QObject(parent), model_(model), airDropFrame_(std::move(airDropFrame)), deliver_(std::move(deliver)) {}

NotchDropZone NotchDropDelegate::zone(const QPointF& location) const {
    if (!model_.expanded() || model_.tab() != NotchTab::tray) return NotchDropZone::shelf;
    // A zone not laid out yet reports the empty rectangle, which contains nothing.
    const QRectF frame = airDropFrame_ ? airDropFrame_() : QRectF();
    return !frame.isEmpty() && frame.contains(location) ? NotchDropZone::airdrop : NotchDropZone::shelf;
}

bool NotchDropDelegate::validate(const QMimeData& data) {
    return DroppedFiles::hasFiles(data);
}

void NotchDropDelegate::entered(const QPointF& location) {
    // The tab and the expansion come before the zone, which depends on both. If the panel is not
    // expanded yet, the zone is the shelf until a later move finds it open.
    if (model_.enabledTabs().contains(NotchTab::tray)) model_.setTab(NotchTab::tray);
    if (model_.onExpandRequest) model_.onExpandRequest();
    model_.setDropZone(zone(location));
}

void NotchDropDelegate::updated(const QPointF& location) {
    const NotchDropZone next = zone(location);
    // Moves arrive in quick succession; the model hears of a change only.
    if (next != model_.dropZone()) model_.setDropZone(next);
}

void NotchDropDelegate::exited() {
    model_.setDropZone(NotchDropZone::none);
}

void NotchDropDelegate::performed(const QPointF& location, const QMimeData& data) {
    // Worked out from the drop's own position, not from the last move. The state is cleared before
    // the delivery, so the receiver already finds no zone active.
    const NotchDropZone target = zone(location);
    model_.setDropZone(NotchDropZone::none);
    if (deliver_) deliver_(target, DroppedFiles::fileUrls(data));
}

bool NotchDropDelegate::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // False passes the event on to the watched object, as if no filter were there.
        if (!drag->mimeData() || !validate(*drag->mimeData())) return false;
        // Asks for a copy whatever the source proposed, since a source told of a move may delete
        // its originals.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        entered(drag->position());
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData() || !validate(*drag->mimeData())) return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        updated(drag->position());
        return true;
    }
    case QEvent::DragLeave:
        exited();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()) return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        performed(drop->position(), *drop->mimeData());
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace kuvo
