#pragma once

#include "Support/AppLanguage.h"
#include "Support/Defaults.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kuvo {

// The interface language of this process. It is resolved once, on first use, and never changes while the
// process runs; a new choice takes effect through a relaunch.
class Localization {
public:
    Localization() = delete;

    static inline const Setting<QString> languageSetting{"app.language", QStringLiteral("auto")};
    // Set before a language relaunch; the launch sequence opens the settings window and removes it.
    static inline const Setting<bool> reopenSettingsAfterRelaunch{"app.reopenSettingsAfterRelaunch", false};

    // Never `automatic`. Safe to reach first from any thread.
    static AppLanguage current();
    // The stored choice; absent or unknown text reads as `automatic`.
    static AppLanguage preference();
    // Stores a different choice, on disk at once, and relaunches; the same choice changes nothing.
    static void setPreference(AppLanguage language);
    // Starts a new copy that waits for this process to end, then quits this one from the event loop.
    static void relaunch();

    // The resolution order: the environment variable (even empty), the first "--lang" that has a value
    // after it, the stored choice, the system's first language, else English.
    static AppLanguage resolve(const std::optional<QString>& environment, const QStringList& arguments,
                               AppLanguage preference, const QStringList& systemLanguages);
    // A language code mapped by its lower-cased prefix: "pt…" Portuguese, "es…" Spanish, anything else
    // English.
    static AppLanguage language(const QString& code);
    // `resolve` over this process's environment, arguments, stored choice and system languages; what
    // `current` does once.
    static AppLanguage resolveFromProcess();

    // The entry point hands over the command line for use before an application object exists.
    static void setProcessArguments(QStringList arguments);
    // Makes `current` answer `language` (none: the resolved language again). For the composition root
    // before first use, and for tests.
    static void setCurrentForTesting(std::optional<AppLanguage> language);

    struct RelaunchHooks {
        // Starts `program` with `arguments` detached from this process; failures are ignored.
        std::function<void(const QString& program, const QStringList& arguments)> launch;
        std::function<void()> quit;
    };
    static RelaunchHooks defaultRelaunchHooks();
    // Replaces how `relaunch` starts the new copy and quits; empty members keep the defaults.
    static void setRelaunchHooks(RelaunchHooks hooks);
};

} // namespace kuvo
