#include "KuvoKit/KeyablePanel.h"

#include "Platform/Displays.h"
#include "Platform/FloatingPanels.h"

#include <QBackingStore>
#include <QEvent>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>

namespace kuvo {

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
    show();
    raise();
    activateWindow();
    applyShape();
    holdLevel();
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
        releaseLevel();
        break;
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
