#pragma once

#include "Platform/KeyEvents.h"
#include "Platform/Scheduler.h"
#include "Platform/Windows.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>

namespace kuvo {

class Permissions;
class Toast;

// Guards against quitting a program by accident: a quick Ctrl+Q no longer reaches the front window, which
// only gets it once the keys have been held for half a second. The desktop, this program and a window
// switcher session are let through at once.
class QuitGuard : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds holdTime{500};
    static constexpr std::uint32_t quitKey = 12;           // Q
    static constexpr std::uint32_t quitModifiers = 0x1000; // Control

    // `switcherSessionActive` tells whether a window-switcher session runs now.
    QuitGuard(KeyEvents& keys, Windows& windows, Permissions& permissions, Scheduler& scheduler, Toast& toast,
              std::function<bool()> switcherSessionActive, QObject* parent = nullptr);
    ~QuitGuard() override;

    // Takes Ctrl+Q from every program. Nothing, silently, when it runs already, without Accessibility or
    // when another program holds the combination.
    void start();
    // Gives Ctrl+Q back and abandons a hold.
    void stop();
    bool isRunning() const { return running_; }
    bool isHolding() const { return holding_; }

private:
    void pressed(const KeyPress& key);
    void released(std::uint32_t keyCode);
    void cancelHold();
    void quitAfterHold(std::int64_t pid);
    void passOn();

    KeyEvents& keys_;
    Windows& windows_;
    Permissions& permissions_;
    Scheduler& scheduler_;
    Toast& toast_;
    std::function<bool()> switcherSessionActive_;
    bool running_ = false;
    bool holding_ = false;
    ScheduledHandle holdWork_;
    QMetaObject::Connection pressConnection_, releaseConnection_;
};

} // namespace kuvo
