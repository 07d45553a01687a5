#pragma once

#include <QObject>

class QWindow;

namespace kuvo {

// Keeps a drop from being lost when it reaches a window whose drag has left it and entered again with no
// move in between: the toolkit folds a drag's queued moves into the last one, also across a leave and an
// entry between them, and then turns the drop away for want of a target (with a warning). Watching the
// window, it gives such a drop the entry it missed, so that it reaches the widget under it.
class DropEntryGuard : public QObject {
    Q_OBJECT
public:
    // Watches `window`, which owns it.
    explicit DropEntryGuard(QWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool entered_ = false;
};

} // namespace kuvo
