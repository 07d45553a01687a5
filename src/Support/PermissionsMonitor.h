#pragma once

#include "Platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace kuvo {

class Permissions;

// The two privacy grants the modules need, as observable values. They follow the system by polling,
// and only while someone holds a watch (the settings window and the welcome panel while they are open);
// each holder gives back only its own, so one closing never stops the other's polling.
class PermissionsMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityGrantedChanged)
    Q_PROPERTY(bool screenRecordingGranted READ screenRecordingGranted NOTIFY screenRecordingGrantedChanged)
public:
    static constexpr std::chrono::milliseconds pollInterval{1500};

    // Polling held open; given back once, when released or destroyed.
    class Watch {
    public:
        Watch() = default;
        Watch(Watch&& other) noexcept;
        Watch& operator=(Watch&& other) noexcept;
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        ~Watch() { release(); }

        bool held() const { return !monitor_.isNull(); }
        void release();

    private:
        friend class PermissionsMonitor;
        explicit Watch(PermissionsMonitor* monitor) : monitor_(monitor) {}
        QPointer<PermissionsMonitor> monitor_;
    };

    PermissionsMonitor(Permissions& permissions, Scheduler& scheduler, QObject* parent = nullptr);

    // The program's monitor. The composition root (or a test) sets what it returns; none before that.
    static PermissionsMonitor* shared();
    static void setShared(PermissionsMonitor* monitor);

    bool accessibilityGranted() const { return accessibilityGranted_; }
    bool screenRecordingGranted() const { return screenRecordingGranted_; }
    bool isWatching() const { return timer_ != nullptr; }
    int watchCount() const { return watchers_; }

    // Runs when Accessibility has just been granted, so the window switcher can install its tap without
    // a restart.
    void setOnAccessibilityGranted(std::function<void()> action) {
        onAccessibilityGranted_ = std::move(action);
    }

    void refresh();
    // Refreshes now and polls until every watch taken is given back.
    [[nodiscard]] Watch watch();

    // The system's own asks (a prompt where there is one), then its settings pane.
    void requestAccessibility();
    void requestScreenRecording();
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
    int watchers_ = 0;
    std::function<void()> onAccessibilityGranted_;
};

} // namespace kuvo
