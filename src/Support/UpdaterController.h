#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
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
    struct Release {
        QString version;
        QString releaseNotes;
    };

    static inline const char* const automaticChecksKey = "updates.automaticChecks";
    static inline const char* const lastCheckKey = "updates.lastCheck";

    // `feedAddress` empty leaves the controller unconfigured.
    UpdaterController(Updates& updates, Clock& clock, Defaults& defaults, QString feedAddress,
                      QString currentVersion, QObject* parent = nullptr);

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
    // The newest release of an appcast, or none when it names none.
    static std::optional<Release> newestIn(const QByteArray& appcast);
    // Whether dotted version `candidate` is newer than `current`.
    static bool isNewer(const QString& candidate, const QString& current);

Q_SIGNALS:
    void availableVersionChanged(const std::optional<QString>& version);
    // The automatic-check choice changed or a check finished.
    void changed();

private:
    void finish(const std::optional<QByteArray>& feed);

    Updates& updates_;
    Clock& clock_;
    Defaults& defaults_;
    const QString feed_;
    const QString current_;
    std::optional<QString> available_;
    std::optional<QString> notes_;
};

} // namespace kuvo
