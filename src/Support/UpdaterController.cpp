/*
 * Runs the update check as a loop: scheduleNextCheck arms a timed call of checkNow, the fetched
 * bytes reach finish, and finish records the result, arms the next call and emits the signals. A
 * check asked for by hand takes the same path, so it also moves the next automatic one. The wait
 * is counted from the later of the stored last successful check and the last attempt held in
 * memory. Before start has run, checkNow works but nothing is armed.
 */
#include "Support/UpdaterController.h"

#include "Platform/Clock.h"
#include "Platform/Updates.h"
#include "Support/Defaults.h"
#include "Support/Localization.h"
#include "Support/Text.h"
#include "Support/UpdateCheckText.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QVersionNumber>
#include <QXmlStreamReader>

#include <algorithm>

namespace kuvo {

Q_LOGGING_CATEGORY(lcUpdates, "com.kelvorand.kuvo.control.updates")

namespace {

UpdaterController* sharedController = nullptr;

QDateTime toDateTime(std::chrono::system_clock::time_point time) {
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

} // namespace

UpdaterController::UpdaterController(Updates& updates, Clock& clock, Scheduler& scheduler, Defaults& defaults,
                                     QString feedAddress, QString currentVersion, QObject* parent)
    : QObject(parent), updates_(updates), clock_(clock), scheduler_(scheduler), defaults_(defaults),
      feed_(std::move(feedAddress)), current_(std::move(currentVersion)) {}

UpdaterController* UpdaterController::shared() {
    return sharedController;
}

void UpdaterController::setShared(UpdaterController* controller) {
    sharedController = controller;
}

QString UpdaterController::builtInFeed() {
    return QStringLiteral(KUVO_UPDATE_FEED).trimmed();
}

bool UpdaterController::automaticChecks() const {
    // A choice never stored counts as on.
    return defaults_.boolean(QString::fromUtf8(automaticChecksKey)).value_or(true);
}

void UpdaterController::setAutomaticChecks(bool on) {
    defaults_.set(QString::fromUtf8(automaticChecksKey), on);
    // Switching off lets go of the waiting check; switching on arms one, which is due at once when
    // the last check is more than a day old.
    scheduleNextCheck();
    Q_EMIT changed();
}

std::optional<QDateTime> UpdaterController::lastCheck() const {
    const auto stored = defaults_.number(QString::fromUtf8(lastCheckKey));
    if (!stored) return std::nullopt;
    // Stored as seconds in a double, while Qt counts milliseconds: 1.5 becomes 1500. finish writes
    // it with the opposite conversion, so the two must change together.
    return QDateTime::fromMSecsSinceEpoch(qint64(*stored * 1000));
}

QString UpdaterController::lastCheckText() const {
    const AppLanguage language = Localization::current();
    return UpdateCheckText::lastCheck(lastCheck(), toDateTime(clock_.now()), language == AppLanguage::spanish,
                                      language == AppLanguage::portuguese);
}

void UpdaterController::start() {
    started_ = true;
    scheduleNextCheck();
}

void UpdaterController::scheduleNextCheck() {
    // The old handle goes before the early return, so switching checks off leaves none held, and
    // rescheduling never holds two.
    nextCheck_.reset();
    if (!started_ || !isConfigured() || !automaticChecks()) return;
    using namespace std::chrono;
    // With a last check 5 hours ago the wait is 19 hours; with one 30 hours ago it would be minus
    // 6 hours, which the clamp turns into 0, so the check is due at once.
    std::optional<system_clock::time_point> last = lastAttempt_;
    if (const auto stored = lastCheck()) {
        const system_clock::time_point checked{milliseconds(stored->toMSecsSinceEpoch())};
        // The later time counts. After a failed read the stored time may be days old or absent;
        // going by it alone would give a wait of 0 and fetch the feed again straight after each
        // failure.
        if (!last || checked > *last) last = checked;
    }
    // A last check in the future (the clock was set back) waits one interval, not longer.
    const milliseconds wait =
        last ? std::clamp(duration_cast<milliseconds>(*last + checkInterval - clock_.now()), milliseconds(0),
                          duration_cast<milliseconds>(checkInterval))
             : milliseconds(0);
    nextCheck_ = scheduler_.after(wait, [this] { checkNow(); });
}

void UpdaterController::checkNow() {
    if (!isConfigured()) return;
    // Noted before the fetch, so an attempt that fails still delays the next automatic one.
    lastAttempt_ = clock_.now();
    // The answer may come after the controller is destroyed; the guarded pointer is null by then
    // and the answer is dropped.
    QPointer<UpdaterController> self(this);
    updates_.fetch(feed_, [self](std::optional<QByteArray> feed) {
        if (self) self->finish(feed);
    });
}

QString UpdaterController::outcomeText(CheckOutcome outcome) const {
    switch (outcome) {
    case CheckOutcome::newer:
        // finish sets available_ before it emits checkFinished, so a receiver that asks for this
        // text gets the version just found.
        return T("Version %@ is available.", available_.value_or(QString()));
    case CheckOutcome::upToDate:
        return T("Kuvo Control is up to date.");
    case CheckOutcome::failed:
        break;
    }
    return T("Couldn't read the update feed. Try again later.");
}

void UpdaterController::finish(const std::optional<QByteArray>& feed) {
    // A failed fetch and an unreadable feed both end as no appcast; only the log message tells
    // them apart.
    const std::optional<Appcast> appcast = feed ? readAppcast(*feed) : std::nullopt;
    if (!appcast) {
        // Nothing is known: no check is stored and a waiting version stays.
        qCWarning(lcUpdates) << (feed ? "el feed de actualizaciones no se entiende"
                                      : "no se pudo leer el feed de actualizaciones");
        scheduleNextCheck();
        Q_EMIT checkFinished(CheckOutcome::failed);
        return;
    }
    // Stored before scheduleNextCheck runs below, which reads this value back.
    defaults_.set(QString::fromUtf8(lastCheckKey),
                  double(toDateTime(clock_.now()).toMSecsSinceEpoch()) / 1000.0);
    const auto& newest = appcast->newest;
    std::optional<QString> version;
    // When the feed no longer lists anything newer, version stays empty, so both the notes and the
    // version announced earlier are withdrawn.
    if (newest && isNewer(newest->version, current_)) {
        version = newest->version;
        notes_ = newest->releaseNotes;
    } else {
        notes_.reset();
    }
    // Emitted only on a change: a version found again by the next day's check is not announced
    // twice.
    if (version != available_) {
        available_ = version;
        Q_EMIT availableVersionChanged(available_);
    }
    scheduleNextCheck();
    Q_EMIT changed();
    Q_EMIT checkFinished(version ? CheckOutcome::newer : CheckOutcome::upToDate);
}

std::optional<UpdaterController::Appcast> UpdaterController::readAppcast(const QByteArray& feed) {
    QXmlStreamReader xml(feed);
    Appcast appcast;
    Release item;
    bool inItem = false;
    bool rooted = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (!rooted) {
                // Only the document's first element is tested, so an HTML error page is refused
                // here even when it is well-formed.
                if (name != u"rss") return std::nullopt;
                rooted = true;
            }
            // name() leaves out any namespace prefix, so prefixed and plain elements match alike.
            if (name == u"item") {
                inItem = true;
                item = {};
            } else if (inItem && name == u"enclosure") {
                const auto attributes = xml.attributes();
                // The short version wins in either order of the attributes: it overwrites, while
                // the plain version only fills a gap.
                for (const auto& attribute : attributes) {
                    if (attribute.name() == u"shortVersionString")
                        item.version = attribute.value().toString();
                    else if (attribute.name() == u"version" && item.version.isEmpty())
                        item.version = attribute.value().toString();
                }
            } else if (inItem && (name == u"shortVersionString" || name == u"version")) {
                const QString text = xml.readElementText().trimmed();
                if (name == u"shortVersionString" || item.version.isEmpty()) item.version = text;
            } else if (inItem && (name == u"releaseNotesLink" || name == u"link")) {
                const QString text = xml.readElementText().trimmed();
                if (name == u"releaseNotesLink" || item.releaseNotes.isEmpty()) item.releaseNotes = text;
            }
        } else if (xml.isEndElement() && name == u"item") {
            // The order of the feed does not matter: from 1.9, 1.10 and 1.2 the release kept is
            // 1.10. Items without a version are passed over, and of two equal versions the first
            // stays.
            inItem = false;
            if (!item.version.isEmpty() &&
                (!appcast.newest || isNewer(item.version, appcast.newest->version)))
                appcast.newest = item;
        }
    }
    // Tested after the loop because a feed cut short may already have yielded a release; that
    // partial result is thrown away.
    if (xml.hasError() || !rooted) return std::nullopt;
    // An RSS document without a usable item gets here with newest empty, which finish reports as
    // up to date, not as failed.
    return appcast;
}

// Segments are compared as numbers, so 1.10 is newer than 1.9, which a text comparison would
// reverse. Equal versions are not newer.
bool UpdaterController::isNewer(const QString& candidate, const QString& current) {
    return QVersionNumber::compare(QVersionNumber::fromString(candidate),
                                   QVersionNumber::fromString(current)) > 0;
}

} // namespace kuvo
