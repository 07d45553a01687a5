#include "Platform/Linux/QtDisplays.h"

#include "Platform/Geometry.h"

#include <QGuiApplication>
#include <QScreen>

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

} // namespace kuvo
