/*
 * Draws the landing outline as its own small window. showAt places it and notes in translucent_
 * whether a compositor is running; that flag then decides between a fade and a cut-out mask, and
 * paintEvent reads it to pick its colours. While fading, a repeating timer calls stepFade, which
 * sets the opacity from the clock until it reaches 1 and then drops the timer.
 */
#include "Features/Windows/FootprintWindow.h"

#include "KuvoKit/Brand.h"
#include "Platform/Displays.h"
#include "Platform/Geometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>

namespace kuvo {

namespace {

using namespace std::chrono_literals;

constexpr double footprintInset = 4;
constexpr double footprintRadius = 12;
constexpr double footprintBorder = 2;
constexpr auto footprintFade = 120ms;
constexpr auto footprintFadeStep = 20ms;

QPainterPath footprintOutline(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, footprintRadius, footprintRadius);
    return path;
}

} // namespace

// These flags and attributes together keep the window from taking focus or pointer input, so
// showing it in mid-drag doesn't disturb the drag.
FootprintWindow::FootprintWindow(Displays& displays, Clock& clock, Scheduler& scheduler)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                           Qt::X11BypassWindowManagerHint),
      displays_(displays), clock_(clock), scheduler_(scheduler) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("KuvoSnapFootprint"));
    setWindowTitle(QStringLiteral("Kuvo Control snap footprint"));
}

void FootprintWindow::showAt(const QRectF& rect) {
    const QRectF inset = rect.adjusted(footprintInset, footprintInset, -footprintInset, -footprintInset);
    // Qt places windows from the top-left, hence the flip. toAlignedRect rounds outward to whole
    // pixels.
    setGeometry(flipRect(inset, displays_.primaryHeight()).toAlignedRect());
    translucent_ = displays_.compositing();
    // A mask set by an earlier call without a compositor would still cut out the middle.
    if (translucent_) {
        clearMask();
    } else {
        // The border's ring alone, so the window below shows through its middle.
        const QRectF outer(0, 0, width(), height());
        // A window 952 wide has an inner outline 948 wide, leaving a ring 2 thick.
        const QRectF inner =
            outer.adjusted(footprintBorder, footprintBorder, -footprintBorder, -footprintBorder);
        setMask(QRegion(footprintOutline(outer).toFillPolygon().toPolygon())
                    .subtracted(QRegion(footprintOutline(inner).toFillPolygon().toPolygon())));
    }
    update();
    // A fade already running goes on from where it is.
    if (isVisible()) return;
    fade_.reset();
    if (translucent_) {
        // Set before show, so the window doesn't flash at full strength.
        setWindowOpacity(0.0);
        fadeStart_ = clock_.monotonicNow();
        fade_ = scheduler_.every(footprintFadeStep, [this] { stepFade(); });
    } else {
        // A fade broken off by hideFootprint can have left the opacity part way.
        setWindowOpacity(1.0);
    }
    show();
    raise();
}

void FootprintWindow::hideFootprint() {
    fade_.reset();
    if (isVisible()) hide();
}

void FootprintWindow::stepFade() {
    const auto elapsed = clock_.monotonicNow() - fadeStart_;
    // Progress comes from elapsed time, not from counted ticks: 60 ms gives 0.5, and a late tick
    // catches up.
    const double progress = std::min(1.0, std::chrono::duration<double>(elapsed) / footprintFade);
    setWindowOpacity(progress);
    if (progress >= 1.0) fade_.reset();
}

void FootprintWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on its path, so moving in by half its width puts the stroke from 0 to 2,
    // inside the window and on the mask's ring.
    const QRectF box = QRectF(rect()).adjusted(footprintBorder / 2, footprintBorder / 2, -footprintBorder / 2,
                                               -footprintBorder / 2);
    QColor fill = Brand::accent();
    fill.setAlphaF(0.16f);
    QColor border = Brand::accent();
    // Without a compositor alpha would only darken the border: it is drawn solid on the cut-out ring.
    border.setAlphaF(translucent_ ? 0.9f : 1.0f);
    if (translucent_) painter.fillPath(footprintOutline(box), fill);
    painter.setPen(QPen(border, footprintBorder));
    painter.drawPath(footprintOutline(box));
}

} // namespace kuvo
