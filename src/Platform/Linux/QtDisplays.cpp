#include "Platform/Linux/QtDisplays.h"

#include "Platform/Geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace kuvo {

QtDisplays::QtDisplays(QObject* parent) : Displays(parent) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    connect(app, &QGuiApplication::screenAdded, this, [this] {
        watch();
        Q_EMIT screensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &Displays::screensChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &Displays::screensChanged);
    watch();
}

void QtDisplays::watch() {
    for (QScreen* screen : QGuiApplication::screens()) {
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
    const double height = primary->geometry().height();
    auto add = [&](QScreen* screen) {
        result.push_back(DisplayInfo{screen->name(), flipRect(screen->geometry(), height),
                                     flipRect(screen->availableGeometry(), height),
                                     screen->devicePixelRatio(), screen == primary});
    };
    add(primary);
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary) add(screen);
    return result;
}

bool QtDisplays::compositing() const {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c == nullptr) return false;
    static constexpr char name[] = "_NET_WM_CM_S0";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr), &std::free);
    if (!atom) return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr), &std::free);
    return owner && owner->owner != XCB_NONE;
}

} // namespace kuvo
