/*
 * Reports the screens, the pointer and whether a compositor runs, in bottom-left coordinates based
 * on the primary screen's height. Screen data comes from QScreen; the pointer and the compositor
 * come from X queries that block for their reply. Nothing is cached: Qt's various change signals
 * all end in screensChanged(), and each call reads the current state.
 */
#include "Platform/Linux/QtDisplays.h"

#include "Platform/Geometry.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XReply.h"

#include <QGuiApplication>
#include <QScreen>

namespace kuvo {

QtDisplays::QtDisplays(std::shared_ptr<XConnection> x, QObject* parent) : Displays(parent), x_(std::move(x)) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a QGuiApplication there are no screens to follow, and screens() then returns an
    // empty list.
    if (!app) return;
    connect(app, &QGuiApplication::screenAdded, this, [this] {
        // A new screen has no geometry connections yet, so they are made before anyone hears of
        // it.
        watch();
        Q_EMIT screensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &Displays::screensChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &Displays::screensChanged);
    watch();
}

void QtDisplays::watch() {
    for (QScreen* screen : QGuiApplication::screens()) {
        // watch() goes over all the screens again whenever one is added; without the unique flag,
        // earlier screens would signal twice.
        connect(screen, &QScreen::geometryChanged, this, &Displays::screensChanged, Qt::UniqueConnection);
        connect(screen, &QScreen::availableGeometryChanged, this, &Displays::screensChanged,
                Qt::UniqueConnection);
    }
}

std::vector<DisplayInfo> QtDisplays::screens() const {
    std::vector<DisplayInfo> result;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return result;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return result;
    // Secondary screens are flipped about the primary's height too, so that all rectangles share
    // one origin.
    const double height = primary->geometry().height();
    auto add = [&](QScreen* screen) {
        result.push_back(DisplayInfo{screen->name(), flipRect(screen->geometry(), height),
                                     flipRect(screen->availableGeometry(), height),
                                     screen->devicePixelRatio(), screen == primary});
    };
    // The primary always comes first in the result, whatever Qt's order.
    add(primary);
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary) add(screen);
    return result;
}

std::optional<QPointF> QtDisplays::pointerLocation() const {
    const QScreen* primary = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                 ? QGuiApplication::primaryScreen()
                                 : nullptr;
    if (!primary || !x_ || !x_->isAvailable()) return std::nullopt;
    xcb_connection_t* c = x_->get();
    const XReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, x_->root()), nullptr));
    // When the pointer is on another X screen, its coordinates refer to that screen's root and
    // mean nothing here.
    if (!pointer || !pointer->same_screen) return std::nullopt;
    return flipPoint(QPointF(pointer->root_x, pointer->root_y), primary->geometry().height());
}

bool QtDisplays::compositing() const {
    if (!x_ || !x_->isAvailable()) return false;
    xcb_connection_t* c = x_->get();
    // A compositing manager owns this selection for as long as it runs; a failed query counts as
    // no compositor.
    const XReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, x_->atom("_NET_WM_CM_S0")), nullptr));
    return owner && owner->owner != XCB_NONE;
}

} // namespace kuvo
