#pragma once

#include "Platform/PowerAssertions.h"

#include <QObject>
#include <functional>

class QDBusConnection;
class QDBusMessage;

namespace kuvo {

// Assertions as logind "idle" inhibitors in block mode, each held by the file descriptor logind hands
// back and released by closing it. The display assertion also inhibits the session's screen saver when
// one is on the session bus. Without logind the system assertion cannot be taken. Every call is
// asynchronous: a hung bus delays the answer, never the caller.
class LogindPowerAssertions : public PowerAssertions {
public:
    LogindPowerAssertions();
    ~LogindPowerAssertions() override;
    LogindPowerAssertions(const LogindPowerAssertions&) = delete;
    LogindPowerAssertions& operator=(const LogindPowerAssertions&) = delete;

    void create(PowerAssertionKind kind, const QString& name, QObject* receiver, Granted granted) override;

private:
    void send(const QDBusConnection& bus, const QDBusMessage& call,
              std::function<void(const QDBusMessage&)> answered);

    QObject calls_; // owns the calls still waiting for their answer
};

} // namespace kuvo
