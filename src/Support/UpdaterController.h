#pragma once

#include "Platform/Scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

namespace kuvo {

class Clock;
class Defaults;
class Updates;

// The announce-only updater: with a feed address built in, it reads the feed and publishes a newer
// version waiting for the user; "Update to Version X…" opens that version's release notes. Without a
// feed address nothing about updates runs or shows.
class UpdaterController : public QObject {
    Q_OBJECT
public:
    // How a check ended, for the one who asked for it.
    enum class CheckOutcome { newer, upToDate, failed };
    Q_ENUM(CheckOutcome)

    struct Release {
        QString version;
        QString releaseNotes;
    };

    static inline const char* const automaticChecksKey = "updates.automaticChecks";
    static inline const char* const lastCheckKey = "updates.lastCheck";
    // "Once a day", as the About page says.
    static constexpr std::chrono::hours checkInterval{24};

    // `feedAddress` empty leaves the controller unconfigured.
    UpdaterController(Updates& updates, Clock& clock, Scheduler& scheduler, Defaults& defaults,
                      QString feedAddress, QString currentVersion, QObject* parent = nullptr);

    // The program's updater. The composition root (or a test) sets what it returns; none before that.
    static UpdaterController* shared();
    static void setShared(UpdaterController* controller);
    // The feed address of this build.
    static QString builtInFeed();

    bool isConfigured() const { return !feed_.isEmpty(); }
    std::optional<QString> availableVersion() const { return available_; }
    std::optional<QString> releaseNotes() const { return notes_; }
    bool automaticChecks() const;
    void setAutomaticChecks(bool on);
    std::optional<QDateTime> lastCheck() const;
    QString lastCheckText() const;

    // Announce-only: nothing is ever downloaded or installed, so no update is ever half done.
    bool updateInProgress() const { return false; }
    // Reads the feed now; does nothing when unconfigured.
    void checkNow();
    // Starts the automatic checks for the rest of the run: while they are on, a check falls due a day
    // after the last one (at once when there was none), and again a day after each. Unconfigured: nothing.
    void start();
    struct Appcast {
        std::optional<Release> newest; // none when it lists no release with a version
    };
    // The feed read as an appcast, or none when it is no appcast at all: not XML, cut short, or another
    // document than RSS. Such a feed says nothing about updates; it must not read as "up to date".
    static std::optional<Appcast> readAppcast(const QByteArray& feed);
    // Whether dotted version `candidate` is newer than `current`.
    static bool isNewer(const QString& candidate, const QString& current);
    // What a check that ended with `outcome` tells the one who asked, translated.
    QString outcomeText(CheckOutcome outcome) const;

Q_SIGNALS:
    void availableVersionChanged(const std::optional<QString>& version);
    // The automatic-check choice changed or a check finished.
    void changed();
    void checkFinished(UpdaterController::CheckOutcome outcome);

private:
    void finish(const std::optional<QByteArray>& feed);
    void scheduleNextCheck();

    Updates& updates_;
    Clock& clock_;
    Scheduler& scheduler_;
    Defaults& defaults_;
    const QString feed_;
    const QString current_;
    std::optional<QString> available_;
    std::optional<QString> notes_;
    bool started_ = false;
    // A failed read stores no last check; the next try still waits a day from it.
    std::optional<std::chrono::system_clock::time_point> lastAttempt_;
    ScheduledHandle nextCheck_;
};

} // namespace kuvo
