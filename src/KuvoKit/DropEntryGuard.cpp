/*
 * Tracks, through an event filter on a window, whether a drag entry or move has come since the
 * last leave or drop. A drop that finds none is preceded by an entry made from its own position,
 * data, buttons and modifiers.
 */
#include "KuvoKit/DropEntryGuard.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QWindow>

namespace kuvo {

DropEntryGuard::DropEntryGuard(QWindow& window) : QObject(&window) {
    window.installEventFilter(this);
}

bool DropEntryGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        entered_ = true;
        break;
    case QEvent::DragLeave:
        entered_ = false;
        break;
    case QEvent::Drop:
        if (!entered_) {
            const auto* drop = static_cast<QDropEvent*>(event);
            QDragEnterEvent entry(drop->position().toPoint(), drop->possibleActions(), drop->mimeData(),
                                  drop->buttons(), drop->modifiers());
            // Delivered at once, so the entry is handled before the drop continues. It passes
            // through this filter too and sets `entered_`, which is cleared below.
            QCoreApplication::sendEvent(watched, &entry);
        }
        entered_ = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kuvo
