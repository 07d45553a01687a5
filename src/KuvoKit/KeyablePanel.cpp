#include "KuvoKit/KeyablePanel.h"

#include "Platform/Displays.h"
#include "Platform/FloatingPanels.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QLoggingCategory>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>
#include <QWindow>

namespace kuvo {

Q_LOGGING_CATEGORY(lcKeyablePanel, "com.kelvorand.kuvo.control.panels")

static_assert(KeyablePanel::level == FloatingPanels::raisedLevel);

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

KeyablePanel::KeyablePanel(FloatingPanels& floating, const Displays& displays, QWidget* parent)
    : KeyablePanel(parent) {
    floating_ = &floating;
    displays_ = &displays;
}

KeyablePanel::~KeyablePanel() {
    releaseLevel();
}

void KeyablePanel::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    applyShape();
}

void KeyablePanel::present() {
    shownOnce_ = true;
    const bool opening = !isVisible();
    if (opening) qCDebug(lcKeyablePanel) << "panel mostrado:" << objectName();
    show();
    raise();
    activateWindow();
    applyShape();
    holdLevel();
    // The toolkit asks for the focus once the window is mapped, with the time of the last event it saw; a
    // click in another window after that time wins, and the panel would never get a focus to lose.
    if (opening && floating_ && windowHandle()) {
        awaitingFocus_ = true;
        windowHandle()->installEventFilter(this);
    }
}

bool KeyablePanel::eventFilter(QObject* watched, QEvent* event) {
    // The first exposure comes right after the toolkit's request for the focus has reached the server.
    if (awaitingFocus_ && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        awaitingFocus_ = false;
        QTimer::singleShot(0, this, [this] { checkFocusTaken(); });
    }
    return QWidget::eventFilter(watched, event);
}

void KeyablePanel::checkFocusTaken() {
    if (key_ || !isVisible() || !floating_ || !windowHandle()) return;
    if (floating_->holdsFocus(static_cast<std::uintptr_t>(windowHandle()->winId()))) {
        // The toolkit lets a moment pass after a window loses the focus before it counts it lost, in case
        // the focus comes back; closed and opened again within it, the panel is told nothing, and would
        // then not be told when the focus leaves it.
        if (!isActiveWindow()) {
            qCDebug(lcKeyablePanel) << "foco recuperado:" << objectName();
            QApplication::setActiveWindow(this);
        }
        return;
    }
    qCDebug(lcKeyablePanel) << "foco rechazado:" << objectName();
    Q_EMIT resignedKey();
}

void KeyablePanel::prepareFirstShow() {
    if (shownOnce_ || isVisible()) return;
    shownOnce_ = true;
    const QPoint at = pos();
    const bool quiet = testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Left of and above every screen, whose coordinates start at 0.
    move(-width() - 10000, -height() - 10000);
    show();
    // A frame sent while mapped: the server's first drawing into the window is done too.
    if (QBackingStore* store = backingStore()) store->flush(QRegion(rect()));
    hide();
    move(at);
    setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}

void KeyablePanel::holdLevel() {
    if (!floating_ || !windowHandle()) return;
    const auto window = static_cast<std::uintptr_t>(windowHandle()->winId());
    if (held_ != 0 && held_ != window) releaseLevel();
    held_ = window;
    floating_->setLevel(window, level);
}

void KeyablePanel::releaseLevel() {
    if (!floating_ || held_ == 0) return;
    floating_->release(held_);
    held_ = 0;
}

void KeyablePanel::applyShape() {
    // With a compositor the clear corners are clear; without one they would show black.
    if (!displays_ || cornerRadius_ <= 0 || displays_->compositing()) {
        if (!mask().isEmpty()) clearMask();
        return;
    }
    // One pixel in: the outermost ring of an antialiased edge is only partly covered, and without a
    // compositor would show as a dark fringe.
    QPainterPath body;
    body.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius_ - 1, cornerRadius_ - 1);
    setMask(QRegion(body.toFillPolygon().toPolygon()));
}

void KeyablePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyShape();
}

void KeyablePanel::focusInEvent(QFocusEvent*) {}

void KeyablePanel::focusOutEvent(QFocusEvent*) {}

bool KeyablePanel::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Hide:
        qCDebug(lcKeyablePanel) << "panel oculto:" << objectName();
        awaitingFocus_ = false;
        releaseLevel();
        break;
    case QEvent::WindowActivate:
        qCDebug(lcKeyablePanel) << "panel activo:" << objectName();
        if (!key_) {
            key_ = true;
            Q_EMIT becameKey();
        }
        break;
    case QEvent::WindowDeactivate:
        qCDebug(lcKeyablePanel) << "panel inactivo:" << objectName();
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
