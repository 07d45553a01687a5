/*
 * Dims by one of two means, chosen by whether the desktop is compositing: veils whose opacity is
 * the level, or scaled colour ramps. apply() builds on the first level above the threshold and
 * afterwards only changes the strength. When the screens change, everything is torn down and
 * rebuilt at the level kept in level_.
 */
#include "Features/Tools/ScreenDimmer.h"

#include "Platform/DisplayGamma.h"
#include "Platform/Displays.h"
#include "Platform/FloatingPanels.h"
#include "Platform/Geometry.h"

#include <QWidget>
#include <algorithm>

namespace kuvo {

ScreenDimmer::ScreenDimmer(Displays& displays, FloatingPanels& panels, DisplayGamma& gamma, QObject* parent)
    : QObject(parent), displays_(displays), panels_(panels), gamma_(gamma) {}

ScreenDimmer::~ScreenDimmer() {
    teardown(false);
}

void ScreenDimmer::apply(double level) {
    level_ = std::clamp(level, 0.0, maxLevel);
    if (level_ > offBelow) {
        if (!on_) build();
        setAlpha(level_);
    } else {
        teardown(false);
    }
}

void ScreenDimmer::build() {
    // The connection outlives teardown(true), so a rebuild must not connect again, or each screen
    // change would be handled twice.
    if (!observer_)
        observer_ = connect(&displays_, &Displays::screensChanged, this, &ScreenDimmer::screensChanged);
    on_ = true;
    if (!displays_.compositing()) return; // the ramps dim; setAlpha sets them
    const double primaryHeight = displays_.primaryHeight();
    for (const DisplayInfo& screen : displays_.screens()) {
        auto veil = std::make_unique<QWidget>(
            nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                         Qt::X11BypassWindowManagerHint);
        veil->setObjectName(QStringLiteral("KuvoDimmerVeil"));
        veil->setWindowTitle(QStringLiteral("Kuvo Control dimmer"));
        veil->setAttribute(Qt::WA_ShowWithoutActivating);
        veil->setAttribute(Qt::WA_TransparentForMouseEvents);
        veil->setAutoFillBackground(true);
        QPalette palette = veil->palette();
        palette.setColor(QPalette::Window, Qt::black);
        veil->setPalette(palette);
        // toAlignedRect() rounds outwards, so a frame with fractional edges leaves no undimmed
        // strip.
        veil->setGeometry(flipRect(screen.frame, primaryHeight).toAlignedRect());
        // Starts invisible; the setAlpha() that follows build() in apply() and screensChanged()
        // gives it its strength.
        veil->setWindowOpacity(0.0);
        veil->show();
        const auto id = static_cast<std::uintptr_t>(veil->winId());
        // Clicks and scrolling reach the windows below.
        panels_.setShape(id, QRegion(), false);
        panels_.setLevel(id, FloatingPanels::raisedLevel);
        windows_.push_back(std::move(veil));
    }
}

void ScreenDimmer::setAlpha(double alpha) {
    if (!displays_.compositing()) {
        // A level of 0.3 scales the ramps to 0.7 of their brightness.
        gamma_.scale(1.0 - alpha);
        return;
    }
    for (const auto& veil : windows_)
        veil->setWindowOpacity(alpha);
}

void ScreenDimmer::teardown(bool keepingLevel) {
    if (!keepingLevel && observer_) {
        disconnect(observer_);
        observer_ = {};
    }
    for (const auto& veil : windows_) {
        // Released while the widget still exists, because its window id is needed for the call.
        panels_.release(static_cast<std::uintptr_t>(veil->winId()));
        veil->hide();
    }
    windows_.clear();
    // Does not ask whether the desktop is compositing now, since that may have changed since
    // build().
    if (on_) gamma_.restore();
    on_ = false;
    if (!keepingLevel) level_ = 0;
}

void ScreenDimmer::screensChanged() {
    if (level_ <= offBelow) return;
    teardown(true);
    build();
    setAlpha(level_);
}

} // namespace kuvo
