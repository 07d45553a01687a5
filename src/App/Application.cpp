#include "App/Application.h"

#include "App/AppDelegate.h"
#include "App/AppServices.h"
#include "App/ApplicationLaunchSteps.h"
#include "App/LogLevels.h"
#include "App/LoopProbe.h"
#include "KuvoKit/BrandIcon.h"
#include "KuvoKit/KuvoMenuStyle.h"
#include "Platform/Paths.h"
#include "Support/Defaults.h"

#include <QApplication>
#include <QStyle>
#include <QTimer>
#include <memory>

namespace kuvo {

int runApplication(int argc, char** argv, const std::function<std::unique_ptr<Platform>()>& makePlatform) {
    LogLevels::apply();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kuvo Control"));
    QApplication::setApplicationVersion(QStringLiteral(KUVO_VERSION));
    QApplication::setDesktopFileName(QString::fromUtf8(Paths::bundleIdentifier));
    // The installed theme icon is drawn from the same painting; drawing it here serves a build folder too.
    QApplication::setWindowIcon(Brand::appIconSet());
    // Owned by the application from here on.
    QApplication::setStyle(new KuvoMenuStyle(QApplication::style()->name()));
    // A tray utility: closing its last window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // Before the services: a start held up by one of them shows as the lateness of the first tick.
    std::unique_ptr<LoopProbe> probe;
    if (const QByteArray path = qgetenv("KUVO_LOOP_PROBE"); !path.isEmpty())
        probe = std::make_unique<LoopProbe>(path.toStdString());
    // Declared in this order, so they go in the reverse one, all before the application object.
    AppServices services(std::make_unique<Defaults>(Defaults::standardFilePath()), makePlatform);
    const QStringList arguments = QApplication::arguments();
    ApplicationLaunchSteps steps(services, arguments);
    LaunchOptions options{arguments, qEnvironmentVariableIsSet("VEZAZEZUDOD_HEARTBEAT"),
                          QStringLiteral(KUVO_VERSION)};
    AppDelegate delegate(services.context(), steps, std::move(options), [] { QCoreApplication::quit(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return QApplication::exec();
}

} // namespace kuvo
