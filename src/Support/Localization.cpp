#include "Support/Localization.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <atomic>
#include <chrono>

namespace kuvo {

Q_LOGGING_CATEGORY(lcLocalization, "com.kelvorand.kuvo.control.localization")

namespace {

constexpr const char* languageVariable = "VEZAZEZUDOD_LANG";
// $0 is the executable, $1 the quitting process; the wait is bounded at about 10 s.
constexpr const char* relaunchCommand =
    "i=0; while [ $i -lt 100 ] && kill -0 \"$1\" 2>/dev/null; do sleep 0.1; i=$((i + 1)); done; exec \"$0\"";
constexpr std::chrono::seconds settingsFlushBound{2};
constexpr int noOverride = -1;

std::atomic<int>& currentOverride() {
    static std::atomic<int> value{noOverride};
    return value;
}

struct ProcessArguments {
    QMutex mutex;
    QStringList arguments;
};

ProcessArguments& processArguments() {
    static ProcessArguments shared;
    return shared;
}

QStringList commandLine() {
    if (QCoreApplication::instance()) return QCoreApplication::arguments();
    ProcessArguments& given = processArguments();
    const QMutexLocker lock(&given.mutex);
    return given.arguments;
}

Localization::RelaunchHooks& relaunchHooks() {
    static Localization::RelaunchHooks hooks = Localization::defaultRelaunchHooks();
    return hooks;
}

} // namespace

AppLanguage Localization::current() {
    if (const int forced = currentOverride().load(); forced != noOverride)
        return static_cast<AppLanguage>(forced);
    static const AppLanguage resolved = resolveFromProcess();
    return resolved;
}

AppLanguage Localization::preference() {
    return AppLanguages::fromRaw(Defaults::standard().value(languageSetting))
        .value_or(AppLanguage::automatic);
}

void Localization::setPreference(AppLanguage language) {
    if (language == preference()) return;
    Defaults& defaults = Defaults::standard();
    defaults.setValue(languageSetting, AppLanguages::rawValue(language));
    defaults.setValue(reopenSettingsAfterRelaunch, true);
    // The new copy reads the file: it holds the choice before that copy can start.
    if (!defaults.synchronize(settingsFlushBound))
        qCWarning(lcLocalization) << "no se pudo guardar el idioma";
    relaunch();
}

void Localization::relaunch() {
    const RelaunchHooks& hooks = relaunchHooks();
    // The executable's path and this process's id go in as the shell's $0 and $1, never into the command
    // text, so nothing can be read as shell syntax. The new copy starts once this one has ended (its bus
    // name, tray icon and key grabs given up), or after a bound should this one hang while quitting.
    hooks.launch(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(relaunchCommand),
                                             QCoreApplication::applicationFilePath(),
                                             QString::number(QCoreApplication::applicationPid())});
    // Quit from the event loop, not from under whoever asked (a menu still open, a page about to go).
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [quit = hooks.quit] { quit(); }, Qt::QueuedConnection);
}

AppLanguage Localization::resolve(const std::optional<QString>& environment, const QStringList& arguments,
                                  AppLanguage preference, const QStringList& systemLanguages) {
    if (environment) return language(*environment);
    const qsizetype flag = arguments.indexOf(QStringLiteral("--lang"));
    if (flag >= 0 && flag + 1 < arguments.size()) return language(arguments[flag + 1]);
    if (preference != AppLanguage::automatic) return preference;
    return language(systemLanguages.isEmpty() ? QStringLiteral("en") : systemLanguages.first());
}

AppLanguage Localization::language(const QString& code) {
    const QString lower = code.toLower();
    if (lower.startsWith(QLatin1String("pt"))) return AppLanguage::portuguese;
    if (lower.startsWith(QLatin1String("es"))) return AppLanguage::spanish;
    return AppLanguage::english;
}

AppLanguage Localization::resolveFromProcess() {
    std::optional<QString> environment;
    if (qEnvironmentVariableIsSet(languageVariable)) environment = qEnvironmentVariable(languageVariable);
    return resolve(environment, commandLine(), preference(), QLocale::system().uiLanguages());
}

void Localization::setProcessArguments(QStringList arguments) {
    ProcessArguments& given = processArguments();
    const QMutexLocker lock(&given.mutex);
    given.arguments = std::move(arguments);
}

void Localization::setCurrentForTesting(std::optional<AppLanguage> language) {
    currentOverride().store(language ? static_cast<int>(*language) : noOverride);
}

Localization::RelaunchHooks Localization::defaultRelaunchHooks() {
    return {[](const QString& program, const QStringList& arguments) {
                if (!QProcess::startDetached(program, arguments))
                    qCInfo(lcLocalization) << "no se pudo relanzar la aplicación";
            },
            [] { QCoreApplication::quit(); }};
}

void Localization::setRelaunchHooks(RelaunchHooks hooks) {
    const RelaunchHooks defaults = defaultRelaunchHooks();
    RelaunchHooks& installed = relaunchHooks();
    installed.launch = hooks.launch ? std::move(hooks.launch) : defaults.launch;
    installed.quit = hooks.quit ? std::move(hooks.quit) : defaults.quit;
}

} // namespace kuvo
