#include "Features/Notch/NotchPanel.h"

#include "Features/Notch/NotchView.h"
#include "KuvoKit/DropEntryGuard.h"
#include "Platform/FloatingPanels.h"
#include "Platform/Geometry.h"

#include <QRegion>
#include <QWindow>
#include <cmath>

namespace kuvo {

NotchPanel::NotchPanel(NotchModel& model, Clock& clock, FloatingPanels& floating, double primaryHeight,
                       bool compositing)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint),
      floating_(floating), primaryHeight_(primaryHeight), compositing_(compositing),
      view_(new NotchView(model, clock, this)), level_(FloatingPanels::raisedLevel) {
    // WM_NAME and _NET_WM_NAME, by which scripts and tests find it.
    setWindowTitle(QString::fromLatin1(title));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(view_, &NotchView::outlineChanged, this, &NotchPanel::applyShape);
}

NotchPanel::~NotchPanel() {
    if (orderedIn_) floating_.release(nativeWindow());
}

std::uintptr_t NotchPanel::nativeWindow() const {
    return windowHandle() ? static_cast<std::uintptr_t>(windowHandle()->winId()) : 0;
}

void NotchPanel::setFrame(const QRectF& frame) {
    frame_ = frame;
    const QRectF flipped = flipRect(frame, primaryHeight_);
    const QRect pixels(static_cast<int>(std::lround(flipped.x())), static_cast<int>(std::lround(flipped.y())),
                       static_cast<int>(std::lround(flipped.width())),
                       static_cast<int>(std::lround(flipped.height())));
    // The server may move the window before our new shape reaches it, and a drag over the island would
    // see it gone for that moment: first the shape covers the island's place both where the window is and
    // where it goes, until the outline of the new frame replaces it.
    const bool moves = orderedIn_ && pixels.topLeft() != geometry().topLeft();
    if (moves) {
        const QRegion now = outline();
        floating_.setShape(nativeWindow(),
                           now.united(now.translated(geometry().topLeft() - pixels.topLeft())),
                           !compositing_);
        floating_.waitUntilApplied();
    }
    setGeometry(pixels);
    view_->setGeometry(rect());
    if (moves) applyShape();
    // On the screen now: the event loop would first draw the new size, shadows and all.
    floating_.flush();
}

void NotchPanel::setLevel(int level) {
    if (level == level_) return;
    level_ = level;
    if (orderedIn_) floating_.setLevel(nativeWindow(), level_);
}

void NotchPanel::orderFront() {
    if (!orderedIn_) show();
    // Files dropped on the island as it changes frame under a busy program must still land.
    if (QWindow* window = windowHandle(); window && !window->findChild<DropEntryGuard*>())
        new DropEntryGuard(*window);
    orderedIn_ = true;
    floating_.setLevel(nativeWindow(), level_);
    applyShape();
}

void NotchPanel::orderOut() {
    if (!orderedIn_) return;
    floating_.release(nativeWindow());
    orderedIn_ = false;
    hide();
}

QRegion NotchPanel::outline() const {
    const qreal ratio = devicePixelRatioF();
    return QRegion(view_->outline().toFillPolygon(QTransform::fromScale(ratio, ratio)).toPolygon());
}

void NotchPanel::applyShape() {
    if (!orderedIn_) return;
    floating_.setShape(nativeWindow(), outline(), !compositing_);
}

} // namespace kuvo
