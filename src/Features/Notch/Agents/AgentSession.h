#pragma once

#include "Features/Notch/Agents/Core/AgentEvent.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kuvo {

// One session of the coding agent, as the notch lists it.
struct AgentSession {
    enum class State { idle, thinking, working, waiting, done };

    QString id;
    QString project;
    QString cwd;
    State state = State::idle;
    std::optional<QString> detail;
    double updated = 0; // the hook's clock, seconds since 1970
    std::vector<int32_t> ancestors;

    bool operator==(const AgentSession&) const = default;

    // The last path component, or the whole text when that is empty.
    static QString projectOf(const QString& cwd);
};

// One pending permission request of the coding agent.
struct AgentPermission {
    QString id;
    QString session;
    QString project;
    QString tool; // display name
    std::optional<QString> detail;
    int32_t pid = 0;
    double time = 0;
    bool truncated = false;
    std::string digest;
    bool verified = false;
    QString fullTool;
    QString cwd;

    bool operator==(const AgentPermission&) const = default;

    // The shell call's own switch that turns the sandbox off, when its approval text carries one.
    bool sandboxOff() const;
    static AgentPermission from(const AgentEvent& event);
};

// A short notice handed to the notch. Agent-supplied words in it are already marked.
struct AgentNotice {
    QString symbol;
    QString title;
    QString subtitle;
    QColor tint;
    double duration = 0;
    bool isPermission = false;
};

} // namespace kuvo
