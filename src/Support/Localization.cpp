#include "Support/Localization.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <atomic>

namespace kuvo {

Q_LOGGING_CATEGORY(lcLocalization, "com.kelvorand.kuvo.control.localization")

namespace {

constexpr const char* languageVariable = "VEZAZEZUDOD_LANG";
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
    relaunch();
}

void Localization::relaunch() {
    const RelaunchHooks& hooks = relaunchHooks();
    // The executable's path goes in as the shell's $0, never into the command text, so no path can be
    // read as shell syntax. The new copy waits for this one to give up its bus name by itself.
    hooks.launch(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.6; exec \"$0\""),
                                             QCoreApplication::applicationFilePath()});
    hooks.quit();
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
