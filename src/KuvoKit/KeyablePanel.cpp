#include "KuvoKit/KeyablePanel.h"

#include <QEvent>

namespace kuvo {

KeyablePanel::KeyablePanel(QWidget* parent)
    // Outside the window manager's care: it is not listed, stays on top of full-screen windows and of
    // every desktop, and Qt gives it the input focus itself rather than asking the window manager, which
    // may refuse a pop-up that the user did not click.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("KeyablePanel"));
}

void KeyablePanel::present() {
    show();
    raise();
    activateWindow();
}

bool KeyablePanel::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (!key_) {
            key_ = true;
            Q_EMIT becameKey();
        }
        break;
    case QEvent::WindowDeactivate:
        if (key_) {
            key_ = false;
            Q_EMIT resignedKey();
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace kuvo
