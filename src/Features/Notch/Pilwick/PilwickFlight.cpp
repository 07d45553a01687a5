/*
 * Runs at most one flight at a time, with panel_ as the sign that one is on. play builds the
 * window, places it and starts a timer; the timer or an outside call ends the flight through
 * finishNow, which takes the window down before it runs the completion. Without compositing, each
 * frame shown by the view leads back to applyShape, which cuts the window to the mascot.
 */
#include "Features/Notch/Pilwick/PilwickFlight.h"

#include "Features/Notch/Pilwick/PilwickFlightView.h"
#include "KuvoKit/KuvoMotion.h"
#include "Platform/FloatingPanels.h"
#include "Platform/Geometry.h"

#include <QTransform>
#include <QWindow>
#include <cmath>

namespace kuvo {

PilwickFlight::PilwickFlight(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

PilwickFlight::~PilwickFlight() {
    endWork_.reset();
    completion_ = nullptr;
    // The release needs the window's id, so it comes before panel_ is destroyed, which happens
    // after this body.
    if (panel_ && panel_->windowHandle())
        services_.floating.release(static_cast<std::uintptr_t>(panel_->windowHandle()->winId()));
}

void PilwickFlight::play(const QRectF& screen, QPointF from, QPointF to, double endSize,
                         std::function<void()> completion) {
    // The panel is 420 points wide, and a narrower screen could not hold it between its edges.
    const bool roomy = screen.width() >= PilwickFlightPath::panelWidth && screen.height() > 0;
    if (panel_ || KuvoMotion::reduceMotion() || !roomy) {
        // A refused flight still completes, so the caller carries on the same way; a flight
        // already on screen keeps its own completion.
        if (completion) completion();
        return;
    }
    const QRectF frame = PilwickFlightPath::panelFrame(screen, from);
    // With no callback set, compositing counts as present.
    const bool ghosts = !services_.compositing || services_.compositing();
    panel_ = std::make_unique<PilwickFlightView>(PilwickFlightPath::arrival(frame, from, to, endSize),
                                                 services_.clock, services_.scheduler, ghosts);
    panel_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    panel_->setAttribute(Qt::WA_ShowWithoutActivating);
    panel_->setWindowTitle(QString::fromLatin1(title));
    const QRectF pixels = flipRect(frame, services_.primaryHeight);
    panel_->setGeometry(static_cast<int>(std::lround(pixels.x())), static_cast<int>(std::lround(pixels.y())),
                        static_cast<int>(std::lround(pixels.width())),
                        static_cast<int>(std::lround(pixels.height())));
    panel_->show();
    // Showing creates the native window; before that windowHandle may be null and there would be
    // no id to set a level for.
    if (QWindow* window = panel_->windowHandle())
        services_.floating.setLevel(static_cast<std::uintptr_t>(window->winId()),
                                    FloatingPanels::restingLevel);
    // With compositing the shape is the whole window, so the single call below is enough.
    if (!ghosts) connect(panel_.get(), &PilwickFlightView::frameShown, this, &PilwickFlight::applyShape);
    applyShape();
    completion_ = std::move(completion);
    endWork_ = services_.scheduler.after(PilwickFlightView::duration, [this] { finishNow(); });
}

void PilwickFlight::finishNow() {
    endWork_.reset();
    // A second call finds no panel and stops here, which keeps the completion to one run per
    // flight.
    if (!panel_) return;
    if (QWindow* window = panel_->windowHandle())
        services_.floating.release(static_cast<std::uintptr_t>(window->winId()));
    panel_.reset();
    // Taken first, so a completion that starts the next flight finds this one over.
    const auto completion = std::move(completion_);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    completion_ = nullptr;
    if (completion) completion();
}

void PilwickFlight::applyShape() {
    QWindow* window = panel_ ? panel_->windowHandle() : nullptr;
    if (!window) return;
    const qreal ratio = panel_->devicePixelRatioF();
    // In device pixels: a panel of 420 by 260 at ratio 1.5 gives 630 by 390.
    QRegion drawn(QRect(QPoint(0, 0), panel_->size() * ratio));
    // Without a compositing manager only the mascot itself may show: the rest would be black.
    if (services_.compositing && !services_.compositing()) {
        // The mascot's region is in the view's points and has to be scaled to pixels as well.
        drawn = QTransform::fromScale(ratio, ratio)
                    .map(PilwickFlightView::mascotRegion(panel_->path(), panel_->progress()));
        // If the mascot covers nothing, one corner pixel takes its place, so the shape passed on
        // is never empty.
        if (drawn.isEmpty()) drawn = QRegion(0, 0, 1, 1);
    }
    services_.floating.setPassThroughShape(static_cast<std::uintptr_t>(window->winId()), drawn);
}

} // namespace kuvo
