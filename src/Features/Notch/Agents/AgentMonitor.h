#pragma once

#include "Features/Notch/Agents/AgentSession.h"
#include "Features/Notch/Agents/Core/AgentAnswerChannel.h"
#include "Features/Notch/Agents/Core/AgentEvent.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QThreadPool;

namespace kuvo {

class Clock;

// The application's side of the coding-agent bridge: drains the inbox the hooks write, keeps the
// sessions and pending permission requests, keeps the liveness file fresh and answers waiting hooks.
// Lives on the main thread; socket work runs on one serial worker and reports back to the main thread.
class AgentMonitor : public QObject {
    Q_OBJECT
public:
    AgentMonitor(Scheduler& scheduler, const Clock& clock, QObject* parent = nullptr);
    ~AgentMonitor() override;

    const std::vector<AgentSession>& sessions() const { return sessions_; }
    const std::vector<AgentPermission>& pending() const { return pending_; }
    bool isRunning() const { return running_; }
    bool isConnected() const { return connected_; }
    const std::optional<QString>& returnedToTerminal() const { return returnedToTerminal_; }

    const std::optional<QString>& lastError() const { return lastError_; }

    bool approvals = true;
    bool notifyDone = true;
    bool notifyPermission = true;

    // Replaceable operations; the defaults are the real ones.
    std::function<void(const AgentNotice&)> onNotice;
    std::function<void(const AgentPermission&, std::function<void(AgentAnswerChannel::Probe)>)> verify;
    std::function<void(const AgentAnswer&, const AgentPermission&, std::function<void(bool)>)> deliver;
    std::function<bool(int32_t)> isProcessAlive;
    std::function<int32_t(int32_t)> parentOf;
    std::function<bool(int32_t)> activateApp;
    std::function<std::optional<int32_t>()> frontmostPid;
    std::optional<std::string> executablePath; // written into the hook entries
    std::string settingsPath;                  // the agent tool's settings file
    std::string fallbackSockets;               // the shared socket folder for homes with long paths

    void connect();
    void disconnect();
    // Rewrites the hook entries for the new switch while connected.
    void setApprovals(bool on);

    void start();
    void stop();
    void apply(const AgentEvent& event, std::optional<int32_t> frontmostPid);
    void drainInbox();
    void housekeeping();
    void answer(AgentPermission request, AgentDecision decision); // by value: callers pass entries of pending()
    void reveal(const AgentSession& session);

Q_SIGNALS:
    void sessionsChanged();
    void pendingChanged();
    void runningChanged();
    void returnedToTerminalChanged();
    void connectionChanged();

private:
    void setSessions(std::vector<AgentSession> sessions);
    void setPending(std::vector<AgentPermission> pending);
    void upsert(const AgentEvent& event, AgentSession::State state, const std::optional<QString>& detail);
    void applyPermissionRequest(const AgentEvent& event);
    void verified(AgentPermission request, AgentAnswerChannel::Probe outcome);
    void showReturnedToTerminal(const QString& project);
    void stopWatching();
    void updateHousekeeping();
    void writeHeartbeat() const;
    void onAnswerQueue(std::function<void()> work);
    static std::optional<QString> describe(const AgentEvent& event);

    Scheduler& scheduler_;
    const Clock& clock_;
    std::vector<AgentSession> sessions_;
    std::vector<AgentPermission> pending_;
    std::deque<QString> seenPermissionIDs_;
    std::optional<QString> returnedToTerminal_;
    void readConnection();

    std::optional<QString> lastError_;
    bool connected_ = false;
    bool stale_ = false;
    bool running_ = false;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::unique_ptr<QThreadPool> answerQueue_;
    ScheduledHandle heartbeatTimer_;
    ScheduledHandle housekeepingTimer_;
    ScheduledHandle returnedWork_;
};

} // namespace kuvo
