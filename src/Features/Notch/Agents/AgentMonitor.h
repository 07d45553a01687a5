#pragma once

#include "Features/Notch/Agents/AgentHookInstaller.h"
#include "Features/Notch/Agents/AgentSession.h"
#include "Features/Notch/Agents/Core/AgentAnswerChannel.h"
#include "Features/Notch/Agents/Core/AgentEvent.h"
#include "Platform/Scheduler.h"
#include "Platform/SerialWorkQueue.h"
#include "Support/Defaults.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;

namespace kuvo {

class Clock;
class Windows;

// The agent switches of the notch page, declared once; on while absent.
namespace AgentSettings {
inline constexpr Setting<bool> approvals{"agents.approvals", true};
inline constexpr Setting<bool> notifyDone{"agents.notifyDone", true};
inline constexpr Setting<bool> notifyPermission{"agents.notifyPermission", true};
} // namespace AgentSettings

// The application's side of the coding-agent bridge: drains the inbox the hooks write, keeps the
// sessions and pending permission requests, keeps the liveness file fresh and answers waiting hooks.
// Lives on the main thread; socket work and edits of the agent tool's settings (which wait on its lock)
// run on serial workers and report back to the main thread. The frontmost application is the owner of
// the active window, and "go to session" activates a window of the hosting application.
class AgentMonitor : public QObject {
    Q_OBJECT
public:
    AgentMonitor(Scheduler& scheduler, const Clock& clock, Defaults& defaults, Windows& windows,
                 QObject* parent = nullptr);
    ~AgentMonitor() override;

    // The program's one monitor, set by the composition root; none in tests and picture runs.
    static AgentMonitor* shared();
    static void setShared(AgentMonitor* monitor);

    const std::vector<AgentSession>& sessions() const { return sessions_; }
    const std::vector<AgentPermission>& pending() const { return pending_; }
    bool isRunning() const { return running_; }
    bool isConnected() const { return connected_; }
    const std::optional<QString>& returnedToTerminal() const { return returnedToTerminal_; }
    // The executable of another copy of the program whose hook asked last and was refused: only the copy
    // that wrote a hook can answer it. Cleared when a request of this copy arrives.
    const std::optional<QString>& otherCopy() const { return otherCopy_; }
    // The liveness file could not be written at the last beat: hooks take the program for gone and drop
    // their events until a later beat writes it.
    bool heartbeatFails() const { return heartbeatFails_; }

    const std::optional<QString>& lastError() const { return lastError_; }
    // A connect or disconnect is writing the agent tool's settings, or they are being read; the outcome
    // arrives later.
    bool isEditing() const { return editsUnderway_ > 0; }

    bool approvals() const;
    bool notifyDone() const;
    bool notifyPermission() const;
    // Stored at once; a change of approvals while connected rewrites the hook entries.
    void setApprovals(bool on);
    void setNotifyDone(bool on);
    void setNotifyPermission(bool on);

    // Replaceable operations; the defaults are the real ones.
    std::function<void(const AgentNotice&)> onNotice;
    std::function<void(const AgentPermission&, std::function<void(AgentAnswerChannel::ProbeResult)>)> verify;
    std::function<void(const AgentAnswer&, const AgentPermission&, std::function<void(bool)>)> deliver;
    std::function<bool(int32_t)> isProcessAlive;
    std::function<int32_t(int32_t)> parentOf;
    std::function<bool(int32_t)> activateApp;
    std::optional<std::string> executablePath; // written into the hook entries
    std::string settingsPath;                  // the agent tool's settings file
    std::string fallbackSockets;               // the shared socket folder for homes with long paths

    void connect();
    void disconnect();

    void start();
    void stop();
    void apply(const AgentEvent& event, std::optional<int32_t> frontmostPid);
    void drainInbox();
    void housekeeping();
    void answer(AgentPermission request,
                AgentDecision decision); // by value: callers pass entries of pending()
    void reveal(const AgentSession& session);

Q_SIGNALS:
    void sessionsChanged();
    void pendingChanged();
    void runningChanged();
    void returnedToTerminalChanged();
    void otherCopyChanged();
    void heartbeatChanged();
    void connectionChanged(); // also when an edit starts or ends, and for a new last error
    void settingsChanged();

private:
    // `then` runs on the main thread once the state read is in place, before `connectionChanged`.
    void readConnection(std::function<void()> then = {});
    void startConnected();
    void setSessions(std::vector<AgentSession> sessions);
    void setPending(std::vector<AgentPermission> pending);
    void upsert(const AgentEvent& event, AgentSession::State state, const std::optional<QString>& detail);
    void applyPermissionRequest(const AgentEvent& event);
    void verified(AgentPermission request, const AgentAnswerChannel::ProbeResult& result);
    void setOtherCopy(std::optional<QString> path);
    void showReturnedToTerminal(const QString& project);
    void stopWatching();
    void updateHousekeeping();
    void writeHeartbeat();
    void setHeartbeatFails(bool fails);
    // Runs the edit off the main thread; `done` gets its outcome on the main thread, and whether no other
    // edit was asked for in the meantime.
    void editSettings(AgentHookInstaller::Transform transform,
                      std::function<void(const AgentHookInstaller::Result&, bool latest)> done);
    void settingChanged(const QString& key);
    std::optional<int32_t> frontmostPid() const;
    static std::optional<QString> describe(const AgentEvent& event);

    Scheduler& scheduler_;
    const Clock& clock_;
    Defaults& defaults_;
    Windows& windows_;
    std::vector<AgentSession> sessions_;
    std::vector<AgentPermission> pending_;
    std::deque<QString> seenPermissionIDs_;
    std::optional<QString> returnedToTerminal_;
    std::optional<QString> otherCopy_;

    std::optional<QString> lastError_;
    bool connected_ = false;
    bool moved_ = false;
    bool running_ = false;
    bool wanted_ = false; // started and not stopped since
    bool heartbeatFails_ = false;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    // Verifications and deliveries run one at a time in the order asked; settings edits have their own
    // queue so that waiting for the lock never holds up an answer.
    SerialWorkQueue answerQueue_;
    SerialWorkQueue settingsQueue_;
    int editsUnderway_ = 0;
    std::uint64_t editsAsked_ = 0;
    ScheduledHandle heartbeatTimer_;
    ScheduledHandle housekeepingTimer_;
    ScheduledHandle returnedWork_;
};

} // namespace kuvo
