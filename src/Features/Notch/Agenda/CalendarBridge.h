#pragma once

#include "Features/Notch/Agenda/AgendaLink.h"
#include "Features/Notch/Agenda/AgendaSnapshot.h"
#include "Features/Notch/Agenda/CalendarEvent.h"
#include "Platform/Scheduler.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace kuvo {

class Applications;
class Clock;
class FolderWatch;
class FolderWatches;
class Workspace;

// What the bridge reads and watches through.
struct CalendarBridgeServices {
    Applications& applications;
    Workspace& workspace;
    FolderWatches& folders;
    Scheduler& scheduler;
    Clock& clock;
};

// The one bridge to the sibling calendar application: whether it is installed and running, its snapshot
// read on every change of its folder, launch, quit, wake and day change, today's remaining events and the
// link kinds published for the calendar tab, and a reminder five minutes before each timed event.
// Everything runs on the main thread.
class CalendarBridge : public QObject {
    Q_OBJECT
public:
    static constexpr int maxShown = 6;
    static constexpr qint64 reminderLeadSeconds = 300;
    static constexpr std::chrono::seconds relaunchReloadDelay{2};

    // Without services the bridge reads nothing and never reminds; it keeps what its owner sets.
    explicit CalendarBridge(QObject* parent = nullptr);
    explicit CalendarBridge(const CalendarBridgeServices& services, QObject* parent = nullptr);
    ~CalendarBridge() override;

    const std::vector<CalendarEvent>& events() const { return events_; }
    void setEvents(std::vector<CalendarEvent> events);
    AgendaLink link() const { return link_; }
    void setLink(AgendaLink link);
    const QSet<QString>& deepLinks() const { return deepLinks_; }
    void setDeepLinks(QSet<QString> kinds);
    bool canCreateEvent() const { return deepLinks_.contains(QStringLiteral("novo")); }

    bool reminderEnabled() const { return reminderEnabled_; }
    // Every assignment, also of the same value, re-arms the reminder.
    void setReminderEnabled(bool enabled);
    // Called on the main thread when a reminder falls due.
    std::function<void(const CalendarEvent&)> onReminder;
    // The bridge's "now"; the platform clock unless replaced.
    std::function<QDateTime()> clock;
    // The user's calendar zone; the system's unless replaced.
    std::function<QTimeZone()> timeZone = [] { return QTimeZone::systemTimeZone(); };

    bool sampleMode() const { return sampleMode_; }
    // For the picture renderer: nothing is read, watched or observed from now on.
    void enterSampleMode() { sampleMode_ = true; }
    bool isRunning() const { return running_; }

    void start();
    void stop();
    // Reloads now; the calendar tab asks whenever it comes on screen.
    void refresh();
    // Replaces the pending reminder; one is armed only while running with reminders on.
    void scheduleReminder(const QDateTime& now);
    // Opens the calendar application on a new event in the next half-hour slot.
    void createEvent(const QDateTime& now);
    // The new event's slot: the next half or full hour after the current minute, one hour long.
    static std::pair<QDateTime, QDateTime> newEventSlot(const QDateTime& now, const QTimeZone& zone);

    static bool agendaInstalled(const Applications& applications);
    // Today's remaining events of a snapshot, in display order.
    static std::vector<CalendarEvent> todaysEvents(const AgendaSnapshot& snapshot, const QDateTime& now,
                                                   const QTimeZone& zone);
    // The application's start page; its download page; launching it in the background.
    void openAgenda();
    void downloadAgenda();
    void launchAgenda();
    // The events a reminder may still be due for: all of today's remaining events, beyond the six shown.
    const std::vector<CalendarEvent>& upcoming() const { return upcoming_; }
    Workspace* workspace() const;
    const Applications* applications() const;

Q_SIGNALS:
    void eventsChanged();
    void linkChanged();
    void deepLinksChanged();

private:
    void reload(const QDateTime& now);
    void publish(AgendaLink link, std::vector<CalendarEvent> events, const QDateTime& now);
    void watchAgendaFolder();
    void armDayChange(const QDateTime& now);
    void applicationChanged(const QString& applicationId);
    void reminderDue(qint64 generation, const CalendarEvent& target);
    static QString reminderKey(const CalendarEvent& event);

    std::unique_ptr<CalendarBridgeServices> services_;
    std::vector<CalendarEvent> events_;
    AgendaLink link_ = AgendaLink::notRunning;
    QSet<QString> deepLinks_;
    bool reminderEnabled_ = true;
    bool sampleMode_ = false;
    bool running_ = false;
    std::vector<QMetaObject::Connection> observers_;
    std::unique_ptr<FolderWatch> folderWatch_;
    ScheduledHandle reminderWork_;
    ScheduledHandle dayWork_;
    ScheduledHandle relaunchWork_;
    qint64 reminderGeneration_ = 0;
    std::set<QString> reminded_;
    std::vector<CalendarEvent> upcoming_;
};

} // namespace kuvo
