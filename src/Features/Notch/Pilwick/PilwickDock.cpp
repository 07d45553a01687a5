/*
 * Keeps the ear's window in step with the model: a change of visibility passes through the model
 * to the ear, whose outlineChanged signal comes back here to reshape the window on each frame. The
 * window goes in before the ear starts to grow and leaves only after a delay, so that both
 * movements can be seen.
 */
#include "Features/Notch/Pilwick/PilwickDock.h"

#include "Platform/FloatingPanels.h"
#include "Platform/Geometry.h"

#include <QPolygon>
#include <QRegion>
#include <QTransform>
#include <QWindow>
#include <cmath>

namespace kuvo {

namespace {
QRect dockPixels(const QRectF& frame, double primaryHeight) {
    const QRectF flipped = flipRect(frame, primaryHeight);
    return {static_cast<int>(std::lround(flipped.x())), static_cast<int>(std::lround(flipped.y())),
            static_cast<int>(std::lround(flipped.width())), static_cast<int>(std::lround(flipped.height()))};
}
} // namespace

// A notch starting at x 700 gives a window from 654 to 714, the last 14 points over the notch.
QRectF PilwickDock::panelFrame(const QRectF& notchFrame) {
    return {notchFrame.left() - leftOfNotch, notchFrame.top(), width, notchFrame.height()};
}

// This is 27 points from the window's left edge, the same as PilwickEar::mascotCentre, so the two
// must change together.
QPointF PilwickDock::landingPoint(const QRectF& panelFrame) {
    return {panelFrame.left() + PilwickEar::flare + 19, panelFrame.center().y()};
}

PilwickDock::PilwickDock(Services services, const QRectF& notchFrame, QObject* parent)
    : QObject(parent), services_(services), frame_(panelFrame(notchFrame)) {
    // The ear keeps a reference to model_, which is declared before panel_ and so outlives it.
    panel_ = std::make_unique<PilwickEar>(model_, frame_.height(), services_.clock, &services_.scheduler);
    // A tool window outside the window manager's control that no click or key ever lands on.
    panel_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    panel_->setAttribute(Qt::WA_ShowWithoutActivating);
    panel_->setWindowTitle(QString::fromLatin1(title));
    panel_->setGeometry(dockPixels(frame_, services_.primaryHeight));
    connect(panel_.get(), &PilwickEar::outlineChanged, this, &PilwickDock::applyShape);
}

PilwickDock::~PilwickDock() {
    hideWork_.reset();
    cheerWork_.reset();
    orderOut();
}

void PilwickDock::update(bool visible, PilwickMood mood) {
    model_.setMood(mood);
    if (visible == model_.shown()) return;
    // A hide still pending would otherwise take the window away after the ear has been shown
    // again.
    hideWork_.reset();
    if (visible) {
        // Ordered in first, so the outline changes that setShown sets off find orderedIn_ true and
        // reach the window.
        orderFront();
        model_.setShown(true);
        return;
    }
    model_.setShown(false);
    hideWork_ = services_.scheduler.after(hideDelay, [this] {
        hideWork_.reset();
        orderOut();
    });
}

void PilwickDock::land() {
    const PilwickMood before = model_.mood();
    model_.setMood(PilwickMood::happy);
    cheerWork_ = services_.scheduler.after(cheerDuration, [this, before] {
        cheerWork_.reset();
        // A different mood set by update during the cheer stays; only a model that is still happy
        // is put back.
        if (model_.mood() == PilwickMood::happy) model_.setMood(before);
    });
}

void PilwickDock::orderFront() {
    // Nothing to hang an ear on.
    if (frame_.width() <= 0 || frame_.height() <= 0) return;
    // While a hide is pending the window is still in, so a new show only sets its level and shape
    // again.
    if (!orderedIn_) panel_->show();
    orderedIn_ = true;
    if (QWindow* window = panel_->windowHandle())
        services_.floating.setLevel(static_cast<std::uintptr_t>(window->winId()),
                                    FloatingPanels::restingLevel);
    applyShape();
}

void PilwickDock::orderOut() {
    if (!orderedIn_) return;
    if (QWindow* window = panel_->windowHandle())
        services_.floating.release(static_cast<std::uintptr_t>(window->winId()));
    orderedIn_ = false;
    panel_->hide();
}

void PilwickDock::applyShape() {
    QWindow* window = panel_->windowHandle();
    if (!orderedIn_ || !window) return;
    // The window is the ear's outline, so it reads right without a compositing manager too. The trailing
    // column, over the notch, always stays: no shape at all would show the whole window.
    const qreal ratio = panel_->devicePixelRatioF();
    // The outline is in points and the shape in pixels, hence the scaling. At ratio 2 an ear 60
    // wide covers columns 0 to 119, and the strip added below keeps 118 and 119.
    QRegion region(panel_->outline().toFillPolygon(QTransform::fromScale(ratio, ratio)).toPolygon());
    region +=
        QRect(static_cast<int>(std::floor((panel_->width() - 1) * ratio)), 0,
              static_cast<int>(std::ceil(ratio)), static_cast<int>(std::ceil(panel_->height() * ratio)));
    services_.floating.setPassThroughShape(static_cast<std::uintptr_t>(window->winId()), region);
}

} // namespace kuvo
