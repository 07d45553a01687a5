#pragma once

#include "Platform/Scheduler.h"

#include <QObject>
#include <functional>

namespace kuvo {

class Permissions;

// The two privacy grants the modules need, as observable values. They follow the system by polling,
// and only while someone watches (the settings window while it is open).
class PermissionsMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityGrantedChanged)
    Q_PROPERTY(bool screenRecordingGranted READ screenRecordingGranted NOTIFY screenRecordingGrantedChanged)
public:
    static constexpr std::chrono::milliseconds pollInterval{1500};

    PermissionsMonitor(Permissions& permissions, Scheduler& scheduler, QObject* parent = nullptr);

    // The program's monitor. The composition root (or a test) sets what it returns; none before that.
    static PermissionsMonitor* shared();
    static void setShared(PermissionsMonitor* monitor);

    bool accessibilityGranted() const { return accessibilityGranted_; }
    bool screenRecordingGranted() const { return screenRecordingGranted_; }
    bool isWatching() const { return timer_ != nullptr; }

    // Runs when Accessibility has just been granted, so the window switcher can install its tap without
    // a restart.
    void setOnAccessibilityGranted(std::function<void()> action) {
        onAccessibilityGranted_ = std::move(action);
    }

    void refresh();
    // Refreshes now and polls until stopWatching(); a second call only refreshes.
    void startWatching();
    void stopWatching() { timer_.reset(); }

    bool openAccessibilitySettings();
    bool openScreenRecordingSettings();

Q_SIGNALS:
    void accessibilityGrantedChanged(bool granted);
    void screenRecordingGrantedChanged(bool granted);

private:
    Permissions& permissions_;
    Scheduler& scheduler_;
    bool accessibilityGranted_;
    bool screenRecordingGranted_;
    ScheduledHandle timer_;
    std::function<void()> onAccessibilityGranted_;
};

} // namespace kuvo
