/*
 * Keeps today's calendar events, the state of the link to the calendar application and the next
 * reminder up to date by rereading the snapshot file. Waking, a time zone change, the application
 * starting or ending, a change in the folder and midnight all lead to reload. It settles the link
 * state, filters the events and ends in publish, which stores the outcome and sets the reminder
 * anew. The setters signal only real changes, so reloading often is cheap for listeners. Day and
 * reminder waits are armed only while running_ is set, and without services nothing is read.
 */
#include "Features/Notch/Agenda/CalendarBridge.h"

#include "Base/BoundedFile.h"
#include "Features/Notch/Agenda/AgendaDeepLink.h"
#include "Features/Notch/Agenda/MeetingLink.h"
#include "Platform/Applications.h"
#include "Platform/Clock.h"
#include "Platform/FolderWatches.h"
#include "Platform/Workspace.h"
#include "Support/ErrorCode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>

namespace kuvo {

Q_LOGGING_CATEGORY(lcAgenda, "com.kelvorand.kuvo.control.agenda")

namespace {

const QString bridgeAgendaId = QString::fromUtf8(AgendaSnapshot::agendaBundleId);

// Text order by Unicode scalar values, which UTF-16 code units do not give above the surrogates.
bool bridgeScalarLess(const QString& a, const QString& b) {
    // U+1F600 starts with the surrogate D83D in UTF-16 and would sort before U+FF5E; by scalar
    // value it comes after it.
    const QList<uint> left = a.toUcs4(), right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// Timers measure monotonic time, which stands still while the machine sleeps: every wall-clock wait is
// measured afresh on each reload, and waking reloads.
std::chrono::milliseconds bridgeDelay(const QDateTime& from, const QDateTime& to) {
    // A moment already past gives a wait of zero, not a negative one.
    return std::chrono::milliseconds(std::max<qint64>(0, from.msecsTo(to)));
}

// Creates the missing folders of `path`, each for the owner alone; an existing one is left as it is.
void bridgeMakeFolders(const QString& path) {
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    // Walks up to the first folder that exists. Prepending puts parents first, as mkdir creates
    // one level at a time: if only the data folder exists, the list is Kuvo, then Kuvo/Agenda.
    QStringList missing;
    QString at = QDir::cleanPath(path);
    while (!at.isEmpty() && at != u"/" && !QFileInfo::exists(at)) {
        missing.prepend(at);
        at = QFileInfo(at).path();
    }
    for (const QString& folder : missing)
        if (!QDir().mkdir(folder, ownerOnly)) return;
}

} // namespace

CalendarBridge::CalendarBridge(QObject* parent) : QObject(parent) {
    clock = [] { return QDateTime::currentDateTimeUtc(); };
}

CalendarBridge::CalendarBridge(const CalendarBridgeServices& services, QObject* parent)
    : QObject(parent), services_(std::make_unique<CalendarBridgeServices>(services)) {
    // The clock is held by reference, so it must outlive this object.
    clock = [&clock = services.clock] {
        const auto since =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch());
        return QDateTime::fromMSecsSinceEpoch(since.count(), QTimeZone::utc());
    };
}

CalendarBridge::~CalendarBridge() {
    // The watch and the scheduled work hold callbacks that use this object, so they must go before
    // it does.
    stop();
}

Workspace* CalendarBridge::workspace() const {
    return services_ ? &services_->workspace : nullptr;
}

const Applications* CalendarBridge::applications() const {
    return services_ ? &services_->applications : nullptr;
}

void CalendarBridge::setEvents(std::vector<CalendarEvent> events) {
    if (events == events_) return;
    events_ = std::move(events);
    Q_EMIT eventsChanged();
}

void CalendarBridge::setLink(AgendaLink link) {
    if (link == link_) return;
    link_ = link;
    Q_EMIT linkChanged();
}

void CalendarBridge::setDeepLinks(QSet<QString> kinds) {
    if (kinds == deepLinks_) return;
    deepLinks_ = std::move(kinds);
    Q_EMIT deepLinksChanged();
}

void CalendarBridge::setReminderEnabled(bool enabled) {
    reminderEnabled_ = enabled;
    // Sets the reminder at once when switched on, and drops the waiting one when switched off.
    scheduleReminder(clock());
}

void CalendarBridge::start() {
    if (running_ || sampleMode_ || !services_) return;
    // Must be set before the reload below, which arms the midnight wait and the reminder only
    // while running.
    running_ = true;
    Workspace& workspace = services_->workspace;
    workspace.watchApplication(bridgeAgendaId);
    observers_.push_back(connect(&workspace, &Workspace::didWake, this, [this] { reload(clock()); }));
    observers_.push_back(connect(&workspace, &Workspace::timeZoneChanged, this, [this] { reload(clock()); }));
    observers_.push_back(
        connect(&workspace, &Workspace::applicationLaunched, this, &CalendarBridge::applicationChanged));
    observers_.push_back(
        connect(&workspace, &Workspace::applicationTerminated, this, &CalendarBridge::applicationChanged));
    qCInfo(lcAgenda) << "start";
    reload(clock());
}

// Ends the triggers but leaves the last events and link state in place. Calling it twice does no
// harm, and start can follow it, since the folder watch is opened again on the next reload.
void CalendarBridge::stop() {
    running_ = false;
    for (const auto& observer : observers_)
        disconnect(observer);
    observers_.clear();
    folderWatch_.reset();
    reminderWork_.reset();
    dayWork_.reset();
    relaunchWork_.reset();
}

void CalendarBridge::refresh() {
    if (!sampleMode_) reload(clock());
}

void CalendarBridge::applicationChanged(const QString& applicationId) {
    if (applicationId != bridgeAgendaId) return;
    reload(clock());
    // The application takes its name a moment after it starts and may write its snapshot later still.
    relaunchWork_ = services_->scheduler.after(relaunchReloadDelay, [this] {
        if (running_) reload(clock());
    });
}

bool CalendarBridge::agendaInstalled(const Applications& applications) {
    return applications.entry(bridgeAgendaId).has_value();
}

// The order of the checks decides which state is shown: not installed wins over not running, and
// that over an unreadable file. One `now` is used throughout, so the filter and the reminder agree
// on the moment.
void CalendarBridge::reload(const QDateTime& now) {
    if (sampleMode_ || !services_) return;
    // Comes before the early returns, so the next midnight is armed whatever state the application
    // is in.
    if (running_) armDayChange(now);
    if (!agendaInstalled(services_->applications)) {
        publish(AgendaLink::notInstalled, {}, now);
        return;
    }
    if (!services_->workspace.isRunning(bridgeAgendaId)) {
        // A snapshot left on disk is not read while the application is not running; the list goes
        // empty instead.
        publish(AgendaLink::notRunning, {}, now);
        return;
    }
    // Watching starts before the read: a write that fell between a read and a later watch would go
    // unnoticed.
    watchAgendaFolder();

    const BoundedFile::Result file = BoundedFile::read(
        QFile::encodeName(AgendaSnapshot::filePath()).toStdString(), AgendaSnapshot::sizeLimit);
    if (!file.ok()) {
        Error error = Error::fromErrno(file.error);
        if (file.tooLarge) {
            const AgendaSnapshot::TooLarge tooLarge{*file.tooLarge};
            error = Error{QStringLiteral("AgendaSnapshot.TooLarge"), 0, tooLarge.description(), nullptr};
        } else if (file.error == EINVAL) {
            error.description = QStringLiteral("not a regular file");
        }
        qCCritical(lcAgenda).noquote() << "sem acesso ao retrato:" << ErrorCode::of(error);
        qCDebug(lcAgenda).noquote() << error.description;
        publish(AgendaLink::noAccess, {}, now);
        return;
    }
    const auto snapshot = AgendaSnapshot::decode(file.bytes);
    if (!snapshot) {
        qCCritical(lcAgenda).noquote()
            << QStringLiteral("retrato em formato desconhecido (%1 bytes)").arg(file.bytes.size());
        publish(AgendaLink::noAccess, {}, now);
        return;
    }
    const QTimeZone zone = timeZone();
    std::vector<CalendarEvent> events;
    // A snapshot that does not cover today still counts as ready, only with no events, and its
    // link kinds still apply.
    if (snapshot->covers(now, zone)) events = todaysEvents(*snapshot, now, zone);
    const QStringList kinds = snapshot->links.value_or(QStringList());
    // Set before publish, so listeners told of new events or a new state already find the matching
    // kinds. Without a links list the set is empty, and links fall back to the start page.
    setDeepLinks(QSet<QString>(kinds.begin(), kinds.end()));
    publish(AgendaLink::ready, std::move(events), now);
}

void CalendarBridge::armDayChange(const QDateTime& now) {
    const QTimeZone zone = timeZone();
    const QDateTime midnight = now.toTimeZone(zone).date().addDays(1).startOfDay(zone);
    if (!midnight.isValid()) return;
    // At 23:50 this waits ten minutes. The reload it causes arms the following midnight, and if it
    // fires slightly early, that reload arms the short remainder.
    dayWork_ = services_->scheduler.after(bridgeDelay(now, midnight), [this] { reload(clock()); });
}

void CalendarBridge::watchAgendaFolder() {
    // One watch serves all reloads. If opening it fails, folderWatch_ stays empty and the next
    // reload tries again.
    if (folderWatch_) return;
    const QString folder = AgendaSnapshot::folder();
    bridgeMakeFolders(folder);
    auto watch = services_->folders.watch(folder, [this] { reload(clock()); });
    if (auto* failure = std::get_if<QString>(&watch)) {
        qCCritical(lcAgenda).noquote() << "não abriu a pasta do Agenda:" << *failure;
        return;
    }
    folderWatch_ = std::move(std::get<std::unique_ptr<FolderWatch>>(watch));
    qCInfo(lcAgenda) << "vigiando a pasta do Agenda";
}

void CalendarBridge::publish(AgendaLink link, std::vector<CalendarEvent> events, const QDateTime& now) {
    if (link != AgendaLink::ready) setDeepLinks({});
    if (link != link_) qCInfo(lcAgenda).noquote() << "estado:" << agendaLinkName(link);
    setLink(link);
    // The full list is kept before the cut to maxShown, so events too far down to be shown still
    // get their reminder.
    upcoming_ = events;
    if (events.size() > std::size_t(maxShown)) events.resize(maxShown);
    setEvents(std::move(events));
    scheduleReminder(now);
}

std::vector<CalendarEvent> CalendarBridge::todaysEvents(const AgendaSnapshot& snapshot, const QDateTime& now,
                                                        const QTimeZone& zone) {
    const QDate today = now.toTimeZone(zone).date();
    const QDateTime dayStart = today.startOfDay(zone);
    const QDateTime dayEnd = today.addDays(1).startOfDay(zone);
    if (!dayStart.isValid() || !dayEnd.isValid()) return {};
    std::vector<CalendarEvent> result;
    for (const AgendaSnapshot::Event& event : snapshot.events) {
        // Overlap with today is enough: an event from 23:00 yesterday to 01:00 today belongs, one
        // that ended exactly at midnight does not.
        if (!(event.start < dayEnd && event.end > dayStart)) continue;
        // Timed events leave the list the moment they end, while all-day events stay for the whole
        // day.
        if (!event.isAllDay && !(event.end > now)) continue;
        std::optional<QUrl> meeting;
        // A link that cannot be opened is dropped, but its event stays.
        if (event.meetingURL && MeetingLink::isOpenable(*event.meetingURL)) meeting = event.meetingURL;
        result.push_back(CalendarEvent{
            event.id, event.title, event.start, event.end, event.isAllDay,
            AgendaSnapshot::color(event.colorHex).value_or(CalendarEvent::systemBlue()), meeting});
    }
    // Events with equal start and title keep the order of the file, so rereading the same file
    // gives an equal list and no signal.
    std::stable_sort(result.begin(), result.end(), [](const CalendarEvent& a, const CalendarEvent& b) {
        if (a.start != b.start) return a.start < b.start;
        return bridgeScalarLess(a.title, b.title);
    });
    return result;
}

QString CalendarBridge::reminderKey(const CalendarEvent& event) {
    // The start is part of the key, so an event moved to another time is reminded of again. The 17
    // digits keep starts that differ by a millisecond apart.
    return event.id + u'@' + QString::number(double(event.start.toMSecsSinceEpoch()) / 1000, 'g', 17);
}

// Drops the waiting reminder and picks the earliest timed event that is still ahead and not yet
// reminded of. Only one reminder waits at a time; reminderDue calls back here for the next.
void CalendarBridge::scheduleReminder(const QDateTime& now) {
    reminderWork_.reset();
    if (!running_ || !reminderEnabled_ || !services_) return;
    const CalendarEvent* target = nullptr;
    for (const CalendarEvent& event : upcoming_) {
        if (event.isAllDay || !(event.start > now) || reminded_.count(reminderKey(event))) continue;
        if (!target || event.start < target->start) target = &event;
    }
    if (!target) return;
    QDateTime fireAt = target->start.addSecs(-reminderLeadSeconds);
    // An event closer than the lead time is reminded of at once.
    if (fireAt < now) fireAt = now;
    // The number lets reminderDue ignore a callback that belongs to an earlier schedule. The event
    // is captured by copy, because target points into upcoming_, which the next publish replaces.
    const qint64 generation = ++reminderGeneration_;
    reminderWork_ = services_->scheduler.after(
        bridgeDelay(now, fireAt), [this, generation, event = *target] { reminderDue(generation, event); });
}

void CalendarBridge::reminderDue(qint64 generation, const CalendarEvent& target) {
    if (generation != reminderGeneration_ || !running_ || !reminderEnabled_) return;
    // The key is recorded even if the event has begun meanwhile and no reminder goes out;
    // otherwise the same event could be chosen again. Of two events at 15:00, the second follows
    // right after the first.
    if (reminded_.insert(reminderKey(target)).second) {
        const QDateTime now = clock();
        if (!target.isAllDay && now < target.start && onReminder) onReminder(target);
    }
    scheduleReminder(clock());
}

std::pair<QDateTime, QDateTime> CalendarBridge::newEventSlot(const QDateTime& now, const QTimeZone& zone) {
    const QDateTime local = now.toTimeZone(zone);
    QDateTime minuteStart(local.date(), QTime(local.time().hour(), local.time().minute()), zone);
    if (!minuteStart.isValid()) minuteStart = now;
    const int minute = local.time().minute();
    // Rounds up to the next half hour, always later than the current minute: 10:10 adds 20 and
    // gives 10:30, while 10:30 adds 30 and gives 11:00. The slot lasts one hour.
    const int add = minute > 29 ? 60 - minute : 30 - minute;
    const QDateTime start = minuteStart.addSecs(add * 60);
    return {start, start.addSecs(3600)};
}

void CalendarBridge::createEvent(const QDateTime& now) {
    if (!services_) return;
    const auto [start, end] = newEventSlot(now, timeZone());
    // publish empties deepLinks_ whenever the link is not ready, so this then opens the start
    // page.
    AgendaDeepLink::newEvent(start, end).open(services_->workspace, deepLinks_);
}

void CalendarBridge::openAgenda() {
    if (services_) AgendaDeepLink::openAgenda(services_->workspace);
}

void CalendarBridge::downloadAgenda() {
    if (services_) AgendaDeepLink::downloadAgenda(services_->workspace);
}

void CalendarBridge::launchAgenda() {
    // The state is not changed here; while running, the launch signal brings the reload.
    if (services_) services_->applications.launch(bridgeAgendaId);
}

} // namespace kuvo
