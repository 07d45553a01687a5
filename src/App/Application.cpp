#include "App/Application.h"

#include "App/AppContext.h"
#include "App/AppDelegate.h"
#include "App/ApplicationLaunchSteps.h"
#include "KuvoKit/KuvoKitServices.h"
#include "Platform/Platform.h"
#include "Support/Defaults.h"
#include "Support/HotKeyCenter.h"
#include "Support/Localization.h"
#include "Support/Paths.h"
#include "Support/ShortcutStore.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTimer>

namespace kuvo {

int runApplication(int argc, char** argv, const std::function<std::unique_ptr<Platform>()>& makePlatform) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kuvo Control"));
    QApplication::setApplicationVersion(QStringLiteral(KUVO_VERSION));
    QApplication::setDesktopFileName(QString::fromUtf8(Paths::bundleIdentifier));
    // A tray utility: closing its last window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    Defaults defaults(Defaults::standardFilePath());
    Defaults::setStandard(&defaults);
    // Resolved here, on the main thread, before any worker may ask for a text.
    Localization::current();
    const std::unique_ptr<Platform> platform = makePlatform();
    ShortcutStore shortcuts(defaults);
    ShortcutStore::setShared(&shortcuts);
    HotKeyCenter hotKeys(*platform->hotKeys, shortcuts);
    HotKeyCenter::setShared(&hotKeys);
    AppContext context{*platform, defaults, shortcuts, hotKeys};
    const KuvoKitServices kit{*platform->clock, *platform->scheduler, *platform->applications,
                              [] { return QRandomGenerator::global()->generateDouble(); }};
    KuvoKitServices::setShared(&kit);

    const QStringList arguments = QApplication::arguments();
    ApplicationLaunchSteps steps(context, arguments);
    LaunchOptions options{arguments, qEnvironmentVariableIsSet("VEZAZEZUDOD_HEARTBEAT"),
                          QStringLiteral(KUVO_VERSION)};
    AppDelegate delegate(context, steps, std::move(options), [] { QCoreApplication::quit(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);

    const int status = QApplication::exec();
    KuvoKitServices::setShared(nullptr);
    HotKeyCenter::setShared(nullptr);
    ShortcutStore::setShared(nullptr);
    Defaults::setStandard(nullptr);
    return status;
}

} // namespace kuvo
